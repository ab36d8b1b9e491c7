// The toolkit's own texts (standard buttons, the file dialog, the edit fields'
// context menus) and its dates and numbers in the program's language: Qt's
// Japanese translations for Japanese, none for English, whose texts are the
// toolkit's own.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/qt/QtSupport.h"
#include "texts/Texts.h"

namespace kestrum {

namespace {

QTranslator* installed = nullptr;

void RemoveInstalled() {
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
}

// The file dialog's dates and sizes in the language of its captions; an
// English user keeps the country's conventions when the system speaks English.
void SetLocaleFor(Language language) {
    if (language == Language::Japanese) {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    } else if (QLocale::system().language() == QLocale::English) {
        QLocale::setDefault(QLocale::system());
    } else {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
}

}  // namespace

bool InstallToolkitTranslations(const QString& folder, Language language) {
    if (language == Language::English) {
        RemoveInstalled();
        SetLocaleFor(language);
        return true;
    }
    // qt_ja is the catalogue of all of Qt's modules; it loads qtbase_ja with it.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Japanese), "qt", "_", folder)) {
        return false;  // not installed: the toolkit's texts stay as they were
    }
    RemoveInstalled();
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    SetLocaleFor(language);
    return true;
}

bool InstallToolkitTranslations(const QString& folder) {
    return InstallToolkitTranslations(folder, TextLanguage());
}

void InstallToolkitTranslations() {
    InstallToolkitTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace kestrum
