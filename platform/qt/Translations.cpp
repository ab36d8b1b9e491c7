// The toolkit's own texts (standard buttons, the file dialog, the edit fields'
// context menus) in the program's language, which is Japanese throughout.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/qt/QtSupport.h"

namespace kestrum {

bool InstallToolkitTranslations(const QString& folder) {
    static QTranslator* installed = nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Japanese), "qtbase", "_", folder)) {
        return false;  // not installed: the toolkit's texts stay English
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

void InstallToolkitTranslations() {
    InstallToolkitTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace kestrum
