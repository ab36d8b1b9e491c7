// The Sum, Browse and About commands and the window's start.
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "WindowFixture.h"
#include "app/AppInfo.h"
#include "engine/Messages.h"
#include "platform/Registry.h"
#include "platform/qt/QtNative.h"

namespace kestrum::test {
namespace {

class CommandsTest : public WindowTest {
protected:
    void StoreHistory(const std::vector<std::string>& entries) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kHistoryKey, true));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            registry.WriteString(std::to_string(i), entries[i]);
        }
        registry.CloseKey();
    }
    static std::vector<std::string> History(TFormKestrum& form) {
        std::vector<std::string> items;
        for (int i = 0; i < form.HCBoxTgtFile->Items().Count(); ++i) {
            items.push_back(form.HCBoxTgtFile->Items().Get(i));
        }
        return items;
    }
    static std::string StoredHistoryEntry(const std::string& name) {
        TRegistry registry;
        if (!registry.OpenKey(kHistoryKey, false)) {
            return "<no key>";
        }
        return registry.ReadString(name);
    }
    static int OpenDescriptors() {
        int count = 0;
        for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            ++count;
        }
        return count;
    }
};

TEST_F(CommandsTest, StartSetsCaptionAndTitle) {
    auto form = OpenWindow();
    EXPECT_EQ(form->Caption(), "Kestrum");
    EXPECT_EQ(Application->Title(), "Kestrum");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CommandsTest, SumShowsBothTotalsAndMovesFileToTopOfHistory) {
    const std::string target = WriteFile("data.bin", {0x00, 0x01, 0x00, 0x02});
    StoreHistory({"/elsewhere/other.bin", target});
    auto form = OpenWindow();
    ASSERT_EQ(History(*form), (std::vector<std::string>{"/elsewhere/other.bin", target}));

    SetInputs(*form, target, 1, 1, "0", "3");  // 2-byte units, little endian
    RunSum(*form);

    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form->LabelSumDec->Caption(), "768");
    EXPECT_EQ(form->LabelSumHex->Caption(), "300");
    EXPECT_EQ(History(*form), (std::vector<std::string>{target, "/elsewhere/other.bin"}));
    EXPECT_EQ(StoredHistoryEntry("0"), target);
    // Reordering the history is no edit of the file field: the totals stay.
    Application->ProcessMessages();
    EXPECT_EQ(form->LabelSumDec->Caption(), "768");
}

TEST_F(CommandsTest, InvalidInputShowsWarningAndChangesNothing) {
    const std::string good = WriteFile("good.bin", {0x01, 0x02});
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        std::string file, begin, end, text;
    };
    const Case cases[] = {
        {"", "0", "1", msg::kBadFile},
        {Path("folder"), "0", "1", msg::kBadFile},
        {Path("missing.bin"), "0", "1", msg::kBadFile},
        {good, "0x0", "1", std::string(msg::kBadAddressText) + "\n" + msg::kAddressNoPrefix},
        {good, "1", "0", msg::kBadRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.begin + ".." + c.end);
        auto form = OpenWindow();
        SetInputs(*form, good, 0, 0, "0", "1");
        RunSum(*form);
        ASSERT_EQ(form->LabelSumDec->Caption(), "3");
        const auto historyBefore = History(*form);

        // The edits refresh the preview (which clears the totals), the file
        // field set from code does not: set the addresses first.
        form->EditBeginAddr->SetText(c.begin);
        form->EditEndAddr->SetText(c.end);
        form->LabelSumDec->SetCaption("kept");
        form->HCBoxTgtFile->SetText(c.file);
        boxes_.clear();
        RunSum(*form);

        EXPECT_EQ(boxes_, (std::vector<TShownBox>{{c.text, "Kestrum", 0x30}}));
        EXPECT_EQ(form->LabelSumDec->Caption(), "kept");
        EXPECT_EQ(History(*form), historyBefore);
        form->Hide();
    }
}

TEST_F(CommandsTest, RunFailureWarnsAndLeavesTotalsAsTheyWere) {
    const std::string good = WriteFile("good.bin", {0xFF, 0xFF});
    const std::string shortFile = WriteFile("short.bin", {0xFF});
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string file, begin, end, text;
    };
    const Case cases[] = {
        {shortFile, "0", "1", msg::kBadEnd},             // the file ends inside the range
        {good, "80000000", "80000000", msg::kBadBegin},  // the seek to a negative start fails
        {good, "2", "3", msg::kBadEnd},                  // start beyond the end of the file
        {fifo, "0", "0", msg::kCannotOpen},              // a FIFO without a writer must not hang
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.begin + ".." + c.end);
        auto form = OpenWindow();
        SetInputs(*form, good, 0, 0, c.begin, c.end);
        form->LabelSumDec->SetCaption("510");
        form->LabelSumHex->SetCaption("1FE");
        form->HCBoxTgtFile->SetText(c.file);
        const int descriptorsBefore = OpenDescriptors();
        boxes_.clear();
        RunSum(*form);

        EXPECT_EQ(boxes_, (std::vector<TShownBox>{{c.text, "Kestrum", 0x30}}));
        EXPECT_EQ(form->LabelSumDec->Caption(), "510");
        EXPECT_EQ(form->LabelSumHex->Caption(), "1FE");
        EXPECT_EQ(form->HCBoxTgtFile->Items().Count(), 0);
        EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the wait cursor went
        form->Hide();
    }
}

TEST_F(CommandsTest, AboutShowsNameVersionTaglineAndNotice) {
    auto form = OpenWindow();
    form->ButtonAbout->Click();
    const TShownBox about{"Kestrum    Ver 1.31 RR\n\n--- Kestrum ---\n\n" + AppNotice,
                          "Kestrumのバージョン情報", 0x40};
    EXPECT_EQ(boxes_, std::vector<TShownBox>{about});
    EXPECT_FALSE(AppNotice.empty());
    EXPECT_EQ(AppNotice.find('\n'), std::string::npos);
}

// The key goes to the window, as the keyboard's does, with the field focused.
TEST_F(CommandsTest, EnterInAnInputFieldRunsTheSum) {
    const std::string target = WriteFile("data.bin", {0x00, 0x00, 0x00, 0x05});
    const struct {
        const char* field;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"EditBeginAddr", Qt::Key_Return, Qt::NoModifier},
        {"EditEndAddr", Qt::Key_Enter, Qt::KeypadModifier},
        {"HCBoxTgtFile", Qt::Key_Return, Qt::NoModifier},
        {"HCBoxTgtFile", Qt::Key_Enter, Qt::KeypadModifier},
        {"RGroupUnit", Qt::Key_Return, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto form = OpenWindow();
        SetInputs(*form, target, 2, 0, "0", "3");
        ASSERT_EQ(form->LabelSumDec->Caption(), "");
        QWidget* window = NativeWidget(*form);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* widget = window->findChild<QWidget*>(c.field);
        ASSERT_NE(widget, nullptr);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            widget = combo->lineEdit();  // the box's own edit field
        } else if (auto* radio = widget->findChild<QRadioButton*>()) {
            widget = radio;
        }
        widget->setFocus();
        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        WaitForSum(*form);
        EXPECT_EQ(form->LabelSumDec->Caption(), "5");
        EXPECT_EQ(form->LabelSumHex->Caption(), "5");
        EXPECT_TRUE(boxes_.empty());
        form->Hide();
    }
}

TEST_F(CommandsTest, BrowseRecordsTheChoiceEvenWhenTheSumFails) {
    const std::string chosen = WriteFile("chosen.bin", {0x12, 0x34, 0x56});
    auto form = OpenWindow();
    SetInputs(*form, "", 0, 0, "0", "3");

    dialogAnswer_ = chosen;
    form->ButtonBrowse->Click();
    EXPECT_EQ(form->HCBoxTgtFile->Text(), chosen);
    EXPECT_EQ(form->HCBoxTgtFile->Items().Get(0), chosen);
    EXPECT_EQ(StoredHistoryEntry("0"), chosen);
    EXPECT_EQ(form->LabelBeginData->Caption(), "12 ");  // the preview followed

    RunSum(*form);  // end 3 lies past the 3-byte file
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, msg::kBadEnd);
    EXPECT_EQ(form->HCBoxTgtFile->Items().Get(0), chosen);

    // A name that does not exist is taken too; the dialog starts at the last choice.
    dialogAnswer_ = Path("not-yet.bin");
    form->ButtonBrowse->Click();
    EXPECT_EQ(form->HCBoxTgtFile->Items().Get(0), Path("not-yet.bin"));
    ASSERT_EQ(dialogStartNames_.size(), 2u);
    EXPECT_EQ(dialogStartNames_[1], chosen);

    // Cancel changes nothing.
    dialogAnswer_.reset();
    form->ButtonBrowse->Click();
    EXPECT_EQ(form->HCBoxTgtFile->Text(), Path("not-yet.bin"));
    EXPECT_EQ(form->HCBoxTgtFile->Items().Count(), 2);
}

TEST_F(CommandsTest, DroppedFileIsTakenLikeABrowsedOne) {
    const std::string first = WriteFile("first.bin", {0xAB, 0xCD});
    auto form = OpenWindow();
    SetInputs(*form, "", 0, 0, "0", "1");
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(NativeWidget(*form), &enter);
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(NativeWidget(*form), &event);
    };

    drop({QUrl("https://example.com/remote.bin")});  // not a local file: ignored
    EXPECT_EQ(form->HCBoxTgtFile->Text(), "");
    EXPECT_EQ(form->HCBoxTgtFile->Items().Count(), 0);

    drop({QUrl::fromLocalFile(QString::fromStdString(first)),
          QUrl::fromLocalFile(QString::fromStdString(Path("second.bin")))});
    EXPECT_EQ(form->HCBoxTgtFile->Text(), first);
    EXPECT_EQ(History(*form), (std::vector<std::string>{first}));
    EXPECT_EQ(StoredHistoryEntry("0"), first);
    EXPECT_EQ(form->LabelBeginData->Caption(), "AB ");
    EXPECT_EQ(form->LabelEndData->Caption(), "CD ");
}

// A store that cannot be written makes the history update throw after the
// totals are shown: the failure reaches the exception display, the file is
// closed anyway, and the window goes on working once the store is writable.
TEST_F(CommandsTest, StoreFailureDuringSumReachesTheExceptionDisplay) {
    const std::string target = WriteFile("data.bin", {0x00, 0x07});
    StoreHistory({"/elsewhere/other.bin"});
    auto form = OpenWindow();
    SetInputs(*form, target, 0, 0, "0", "1");

    // A folder where the store's lock file belongs blocks every write, even as root.
    const std::string lock = storeFile_ + ".lock";
    std::filesystem::remove(lock);
    ASSERT_TRUE(std::filesystem::create_directory(lock));
    const int descriptorsBefore = OpenDescriptors();
    RunSum(*form);

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Kestrum");
    EXPECT_EQ(boxes_[0].flags, MB_ICONERROR);
    EXPECT_EQ(boxes_[0].text, "設定を書き込めません。\nロックファイル " + lock +
                                  " を開けません。\n" + std::strerror(EISDIR));
    EXPECT_EQ(form->LabelSumDec->Caption(), "7");
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    std::filesystem::remove(lock);
    boxes_.clear();
    form->EditEndAddr->SetText("0");
    RunSum(*form);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form->LabelSumDec->Caption(), "0");
    EXPECT_EQ(StoredHistoryEntry("0"), target);
    EXPECT_EQ(StoredHistoryEntry("1"), "/elsewhere/other.bin");
}

}  // namespace
}  // namespace kestrum::test
