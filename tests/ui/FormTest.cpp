// The form: dropped files, the wait cursor, the stand-in font, and who
// deletes a control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/Forms.h"
#include "platform/qt/QtNative.h"
#include "platform/qt/QtSupport.h"
#include "tests/support/MessageBoxRecorder.h"

namespace kestrum {
namespace {

// Sends a drop of these URLs onto the widget; returns whether it was taken.
bool Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST(FormDrop, LocalFilesArriveInOrderAndOtherUrlsAreIgnored) {
    TForm form;
    auto* edit = new TEdit(&form);
    edit->SetText("0");
    std::vector<std::vector<std::string>> drops;
    form.OnDropFiles = [&](const std::vector<std::string>& files) { drops.push_back(files); };

    const QList<QUrl> mixed = {QUrl::fromLocalFile("/tmp/a b.bin"),
                               QUrl("https://example.org/c.bin"),
                               QUrl::fromLocalFile(QString::fromUtf8("/tmp/データ.bin"))};
    EXPECT_TRUE(Drop(NativeWidget(form), mixed));
    EXPECT_FALSE(Drop(NativeWidget(form), {QUrl("https://example.org/c.bin")}));
    EXPECT_TRUE(Drop(NativeWidget(*edit), {QUrl::fromLocalFile("/tmp/e.bin")}));

    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/tmp/a b.bin", "/tmp/データ.bin"}));
    EXPECT_EQ(drops[1], std::vector<std::string>{"/tmp/e.bin"});
    EXPECT_EQ(edit->Text(), "0");  // the drop on the edit went to the form, not into the text
}

TEST(FormDrop, AFailingDropHandlerIsShownAsAnError) {
    test::MessageBoxRecorder recorder;
    TForm form;
    form.OnDropFiles = [](const std::vector<std::string>&) { throw std::runtime_error("no"); };
    Drop(NativeWidget(form), {QUrl::fromLocalFile("/tmp/a.bin")});
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "no");
}

TEST(FormCursor, WaitCursorShowsUntilDefaultIsSetAgain) {
    TForm form;
    form.Show();
    form.SetCursor(TCursor::crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    form.SetCursor(TCursor::crHourGlass);  // setting it twice needs one reset only
    form.SetCursor(TCursor::crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form.SetCursor(TCursor::crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    {
        TForm busy;
        busy.SetCursor(TCursor::crHourGlass);
    }  // a form destroyed while busy gives the pointer back
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form.Hide();
}

TEST(FormFont, MissingFamilyFallsBackToAJapaneseFontForEveryControl) {
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        GTEST_SKIP() << "no font covering Japanese is installed";
    }
    TForm form;
    auto* label = new TLabel(&form);
    label->SetCaption("ファイル：");
    form.SetFont("MS UI Gothic", 15);

    const QFont font = NativeWidget(*label)->font();
    EXPECT_EQ(font.pixelSize(), 15);
    const QString used = QFontInfo(font).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(used).contains(QFontDatabase::Japanese))
        << used.toStdString();

    label->SetFontBold(true);  // only the weight changes
    EXPECT_TRUE(NativeWidget(*label)->font().bold());
    EXPECT_EQ(NativeWidget(*label)->font().pixelSize(), 15);
}

TEST(FormColors, FontColourIsKeptAndPainted) {
    TForm form;
    auto* label = new TLabel(&form);
    label->SetFontColor(clRed);
    EXPECT_EQ(label->FontColor(), clRed);
    EXPECT_EQ(NativeWidget(*label)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    label->SetFontColor(clWindowText);
    EXPECT_EQ(label->FontColor(), clWindowText);
    EXPECT_EQ(NativeWidget(*label)->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
}

// The window sets its font colour at start, and a red label marks an input:
// neither may take the grey from a control that is disabled while a sum runs.
TEST(FormColors, DisabledControlsStayGreyWhateverTheFontColour) {
    const QPalette system = QApplication::palette();
    ASSERT_NE(system.color(QPalette::Disabled, QPalette::ButtonText),
              system.color(QPalette::Active, QPalette::ButtonText));
    TForm form;
    form.SetFontColor(clWindowText);
    auto* button = new TButton(&form);
    auto* label = new TLabel(&form);
    label->SetFontColor(clRed);
    for (QWidget* widget : {NativeWidget(*button), NativeWidget(*label)}) {
        widget->setEnabled(false);
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            EXPECT_EQ(widget->palette().color(QPalette::Disabled, role),
                      system.color(QPalette::Disabled, role))
                << widget->metaObject()->className() << " role " << role;
        }
    }
    EXPECT_EQ(NativeWidget(*label)->palette().color(QPalette::Inactive, QPalette::WindowText),
              QColor(255, 0, 0));
}

class CountedComboBox : public TComboBox {
public:
    explicit CountedComboBox(int& deletions) : TComboBox(nullptr), deletions_(deletions) {}
    ~CountedComboBox() override { ++deletions_; }

private:
    int& deletions_;
};

// A fixed single border: the window manager is told that the window has a
// title, a system menu, minimize and close, but can neither be maximized nor
// resized, also after it is shown.
TEST(FormBorder, FixedSingleBorderOffersNoMaximizeAndNoResize) {
    TForm form;
    form.SetClientSize(489, 342);
    form.SetFixedSingleBorder();
    QWidget* window = NativeWidget(form);
    window->show();
    const Qt::WindowFlags flags = window->windowFlags();
    for (const Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_TRUE(flags & hint) << hint;
    }
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);  // only the hints asked for
    EXPECT_EQ(window->minimumSize(), QSize(489, 342));
    EXPECT_EQ(window->maximumSize(), QSize(489, 342));
}

// The place asked for holds while the window fits the screen's work area; a
// window that would run off it is moved inside (the offscreen screen is
// 800 x 600, as small as 1280 x 900 at a scaling of 1.5).
TEST(FormPosition, TheWindowStaysWhereAskedUnlessItWouldLeaveTheWorkArea) {
    for (const QPoint asked : {QPoint(192, 107), QPoint(500, 400)}) {
        SCOPED_TRACE(asked.x());
        TForm form;
        form.SetClientSize(489, 342);
        form.SetPosition(asked.x(), asked.y());
        form.Show();
        QWidget* window = NativeWidget(form);
        const QRect area = window->screen()->availableGeometry();
        if (asked == QPoint(192, 107)) {
            EXPECT_EQ(window->pos(), asked);
        } else {
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << window->frameGeometry().x() << "," << window->frameGeometry().y();
        }
        form.Hide();
    }
}

TEST(FormActivation, BecomingTheActiveWindowFiresOnActivate) {
    TForm form;
    int activations = 0;
    form.OnActivate = [&] { ++activations; };
    form.Show();
    QWidget* window = NativeWidget(form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_GE(activations, 1);
    form.Hide();
}

// The standard buttons and menus speak the program's language where the
// toolkit's translations are installed; a folder without them changes nothing.
TEST(ToolkitTexts, JapaneseWhereInstalledAndUnchangedWithoutThem) {
    const QString installed = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(installed + "/qtbase_ja.qm")) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    ASSERT_TRUE(InstallToolkitTranslations(installed));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), "コピー(&C)");

    QTemporaryDir empty;
    EXPECT_FALSE(InstallToolkitTranslations(empty.path()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");  // kept
}

// For English the toolkit's own texts come back, and its dates follow the
// language of the captions; back in Japanese both are Japanese again.
TEST(ToolkitTexts, EnglishTakesTheTranslationsAwayAndTheLocaleFollows) {
    const QString installed = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(installed + "/qt_ja.qm")) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    ASSERT_TRUE(InstallToolkitTranslations(installed, Language::English));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(QLocale().language(), QLocale::English);

    ASSERT_TRUE(InstallToolkitTranslations(installed, Language::Japanese));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

TEST(ControlLifetime, ABoundControlDiesOnceWithItsForeignParent) {
    int deletions = 0;
    auto* foreign = new QWidget;
    auto* box = new CountedComboBox(deletions);
    BindLifetimeToWidget(box);
    NativeWidget(*box)->setParent(foreign);
    delete foreign;
    EXPECT_EQ(deletions, 1);
}

TEST(ControlLifetime, DeletingAControlTakesItsWidgetAndLeavesItsOwner) {
    int deletions = 0;
    QPointer<QWidget> widget;
    {
        TForm form;
        auto* box = new CountedComboBox(deletions);
        BindLifetimeToWidget(box);  // a bound control may still be deleted directly
        widget = NativeWidget(*box);
        delete box;
        EXPECT_EQ(deletions, 1);
        EXPECT_TRUE(widget.isNull());

        auto* edit = new TEdit(&form);
        widget = NativeWidget(*edit);
        delete edit;  // the form must not delete it again
        EXPECT_TRUE(widget.isNull());
        new TLabel(&form);
    }
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace kestrum
