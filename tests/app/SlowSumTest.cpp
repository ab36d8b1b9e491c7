// The Sum command on a file whose reads the test holds back, so that a run
// lasts as long as the test needs: it shows its progress, it stops without a
// trace, and closing the window ends it at once. The tests fire the window's
// timer themselves, so that what they see does not depend on how fast the
// machine is.
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/SumRun.h"
#include "platform/Registry.h"
#include "platform/qt/QtNative.h"
#include "tests/app/WindowFixture.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/engine/StandInFile.h"
#include "tests/support/PollUntil.h"

namespace kestrum::test {
namespace {

constexpr char kFile[] = "slow.bin";
// More blocks than the run has threads, each of which may hold one read.
constexpr int kBlocks = 32;
constexpr char kEnd[] = "7FFFFF";  // the last byte of kBlocks blocks

class SlowSumTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetFile();
    }
    // Its times in whole seconds, as a file system that keeps no finer ones
    // gives them: a change within the same second leaves them as they were.
    static void ResetFile() {
        standin::Files()[kFile] =
            standin::TFile{std::vector<std::uint8_t>(kBlocks * kSumBlockBytes, 0x01),
                           TFileStamp{1, 2, 0, 1'000'000'000, 1'000'000'000}};
    }
    // The reads go on before the window goes, so that a test that fails
    // while they are held ends at once instead of waiting for them.
    void TearDown() override {
        standin::ReleaseReads();
        form_.reset();
        WindowTest::TearDown();
    }

    // Runs the window's events until ready() holds; false after ten seconds.
    static bool RunUntil(const std::function<bool()>& ready) {
        return PollUntil(
            ready, [] { Application->ProcessMessages(); }, std::chrono::seconds(10));
    }

    // The window with the inputs set and totals to keep; the sum started,
    // with reads held after the first readsThrough. The window's timer is
    // stopped once it is seen to be set for half a second: the test fires it.
    // The focus is on the end address, as after typing it, or where focus says.
    TFormKestrum* StartSlowSum(int readsThrough, TControl* (*focus)(TFormKestrum&) = nullptr) {
        form_ = OpenWindow();
        TFormKestrum* form = form_.get();
        SetInputs(*form, kFile, 0, 0, "0", kEnd);
        QWidget* window = NativeWidget(*form);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        (focus ? focus(*form) : form->EditEndAddr)->SetFocus();
        form->LabelSumDec->SetCaption("kept");
        form->LabelSumHex->SetCaption("kept too");
        standin::HoldReadsAfter(readsThrough);
        readsBefore_ = standin::ReadsDone();
        form->ButtonGo->Click();
        EXPECT_TRUE(form->SumRunning());
        EXPECT_TRUE(form->TimerSum->Enabled());
        EXPECT_EQ(form->TimerSum->Interval(), 500) << "the run shows after half a second";
        form->TimerSum->SetEnabled(false);
        // The run has gone as far as the hold, with the window's events run meanwhile.
        EXPECT_TRUE(RunUntil([] { return standin::ReadsHeld() > 0; }));
        return form;
    }

    // The timer's ticks, as the message loop would fire them.
    static void Tick(TFormKestrum& form, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            form.TimerSumTimer();
            Application->ProcessMessages();
        }
    }

    static bool WaitCursorShown() {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    }

    static std::vector<TControl*> Inputs(TFormKestrum& form) {
        return {form.HCBoxTgtFile, form.ButtonBrowse, form.RGroupEndian,  form.ButtonAbout,
                form.RGroupUnit,   form.RGroupSign,   form.EditBeginAddr, form.EditEndAddr,
                form.CBoxReading,  form.EditFill};
    }

    // The window as it is when no sum runs, the totals as the test left them.
    void ExpectIdleWindow(TFormKestrum& form) {
        EXPECT_FALSE(form.SumRunning());
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(form.LabelSumDec->Caption(), "kept");
        EXPECT_EQ(form.LabelSumHex->Caption(), "kept too");
        EXPECT_EQ(form.ButtonGo->Caption(), "&S・合計計算");
        for (TControl* control : Inputs(form)) {
            EXPECT_TRUE(control->Enabled()) << control->Name();
        }
        EXPECT_FALSE(form.ProgressBarSum->Visible());
        EXPECT_TRUE(form.LabelSumDec->Visible());
        EXPECT_TRUE(form.LabelSumHex->Visible());
        EXPECT_FALSE(form.InputBlocked());
        EXPECT_EQ(form.HCBoxTgtFile->Items().Count(), 0) << "no history entry";
        EXPECT_EQ(standin::OpenHandles(), 0) << "the file is closed";
        EXPECT_FALSE(WaitCursorShown());
    }

    std::unique_ptr<TFormKestrum> form_;
    int readsBefore_ = 0;
};

TEST_F(SlowSumTest, LongSumShowsItsProgressAndStopsWithoutATrace) {
    const std::function<void(TFormKestrum&)> stops[] = {
        [](TFormKestrum& form) { QTest::keyClick(NativeWidget(form), Qt::Key_Escape); },
        [](TFormKestrum& form) { form.ButtonGo->Click(); },
    };
    for (const auto& stop : stops) {
        TFormKestrum* form = StartSlowSum(2);
        EXPECT_FALSE(form->ProgressBarSum->Visible()) << "not before the timer";
        // Every tick after the first moves the bar only: the look is put on once.
        ASSERT_TRUE(RunUntil([&] {
            Tick(*form);
            return form->ProgressBarSum->Position() == form->ProgressBarSum->Max() * 2 / kBlocks;
        })) << "position "
            << form->ProgressBarSum->Position();
        EXPECT_TRUE(form->ProgressBarSum->Visible());
        EXPECT_EQ(form->ButtonGo->Caption(), "&S・中止");
        EXPECT_TRUE(form->ButtonGo->Enabled());
        for (TControl* control : Inputs(*form)) {
            EXPECT_FALSE(control->Enabled()) << control->Name();
        }
        EXPECT_FALSE(form->LabelSumDec->Visible()) << "the bar is where the totals are";
        EXPECT_FALSE(WaitCursorShown()) << "the stop button wants clicking";
        EXPECT_FALSE(form->InputBlocked());
        EXPECT_EQ(standin::OpenHandles(), 1) << "the run holds the file open";
        Tick(*form, 3);

        stop(*form);
        standin::ReleaseReads();
        ASSERT_TRUE(RunUntil([&] { return !form->SumRunning(); }));
        ExpectIdleWindow(*form);
        EXPECT_TRUE(form->EditEndAddr->Focused()) << "the focus is back where it was";
        form->Hide();
    }
}

// Esc typed into whatever has the focus stops the run: the input that had it
// is disabled, and the focus waits on the stop button, then goes back.
TEST_F(SlowSumTest, EscStopsTheRunWhereverTheFocusWas) {
    TControl* (*const focuses[])(TFormKestrum&) = {
        [](TFormKestrum& f) -> TControl* { return f.HCBoxTgtFile; },
        [](TFormKestrum& f) -> TControl* { return f.CBoxReading; },
        [](TFormKestrum& f) -> TControl* { return f.EditFill; },
        [](TFormKestrum& f) -> TControl* { return f.EditBeginAddr; },
        [](TFormKestrum& f) -> TControl* { return f.ButtonGo; },
    };
    for (const auto focus : focuses) {
        TFormKestrum* form = StartSlowSum(2, focus);
        SCOPED_TRACE(focus(*form)->Name());
        Tick(*form);
        ASSERT_TRUE(form->ProgressBarSum->Visible());
        EXPECT_TRUE(form->ButtonGo->Focused());
        QWidget* typedInto = QApplication::focusWidget();
        ASSERT_NE(typedInto, nullptr);
        QTest::keyClick(typedInto, Qt::Key_Escape);
        standin::ReleaseReads();
        ASSERT_TRUE(RunUntil([&] { return !form->SumRunning(); }));
        ExpectIdleWindow(*form);
        EXPECT_TRUE(focus(*form)->Focused()) << "the focus is back where it was";
        form->Hide();
    }
}

// The reading of a large image, started by the file name typed in the file
// field, which it disables: Esc typed there stops it; the rows say so, and a
// Sum then reads the file and shows what it read.
TEST_F(SlowSumTest, EscStopsAnImageReadingAndSumThenShowsWhatItRead) {
    // 100000 records of 16 bytes, the last of each 01: 4.6 MB of text, several
    // blocks of the line reader.
    const std::string hex = "slow.hex";
    std::string lines;
    for (int i = 0; i < 100000; ++i) {
        const int address = i * 16;
        if (address % 0x10000 == 0) {
            const int upper = address >> 16;
            lines += HexRecord(4, 0,
                               {static_cast<std::uint8_t>(upper >> 8),
                                static_cast<std::uint8_t>(upper)}) +
                     "\n";
        }
        TBytes data(16, 0);
        data.back() = 1;
        lines += HexRecord(0, static_cast<std::uint16_t>(address), data) + "\n";
    }
    lines += HexRecord(1, 0, {}) + "\n";
    const TBytes bytes = BytesOf(lines);
    standin::Files()[hex] = standin::TFile{bytes, TFileStamp{1, 7, 0, 1, 1}};
    form_ = OpenWindow();
    TFormKestrum* form = form_.get();
    QWidget* window = NativeWidget(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    SetInputs(*form, kFile, 0, 0, "0", "F");
    form->HCBoxTgtFile->SetFocus();
    // The glance at the file's start, then one block of the reading.
    standin::HoldReadsAfter(2);
    SetFileText(*form, hex);
    ASSERT_TRUE(form->SumRunning()) << "the image is read for the preview";
    form->TimerSum->SetEnabled(false);
    Tick(*form);
    ASSERT_TRUE(form->ProgressBarSum->Visible());
    EXPECT_FALSE(form->HCBoxTgtFile->Enabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    standin::ReleaseReads();
    ASSERT_TRUE(RunUntil([&] { return !form->SumRunning(); }));
    EXPECT_EQ(form->LabelSizeTitle->Caption(), "読めません");
    EXPECT_EQ(form->LabelLastAddr->Caption(), "読み込みを中止しました。");
    EXPECT_TRUE(form->HCBoxTgtFile->Focused()) << "the focus is back where it was";

    RunSum(*form);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form->LabelSumDec->Caption(), "1");
    EXPECT_EQ(form->LabelSizeTitle->Caption(), "Intel HEX");
    EXPECT_EQ(form->LabelLastAddr->Caption(), "00000000-001869FF");
    EXPECT_NE(form->LabelFName->FontColor(), clRed);
}

// Until half a second has passed the window looks as it did, with the wait
// cursor, but nothing that is typed or clicked meanwhile reaches it, now or
// later.
TEST_F(SlowSumTest, ShortSumLooksAsBeforeAndTakesNoInput) {
    TFormKestrum* form = StartSlowSum(0);
    QTest::keyClicks(NativeWidget(*form->EditEndAddr), "12");
    QTest::keyClick(NativeWidget(*form), Qt::Key_A, Qt::AltModifier);  // the About box
    QTest::mouseClick(NativeWidget(*form->ButtonBrowse), Qt::LeftButton);
    Application->ProcessMessages();
    EXPECT_EQ(form->EditEndAddr->Text(), kEnd);
    EXPECT_EQ(form->ButtonGo->Caption(), "&S・合計計算");
    for (TControl* control : Inputs(*form)) {
        EXPECT_TRUE(control->Enabled()) << control->Name();
    }
    EXPECT_FALSE(form->ProgressBarSum->Visible());
    EXPECT_TRUE(form->LabelSumDec->Visible());
    EXPECT_TRUE(WaitCursorShown());

    standin::ReleaseReads();
    WaitForSum(*form);
    EXPECT_EQ(form->LabelSumDec->Caption(), std::to_string(kBlocks * kSumBlockBytes));
    EXPECT_FALSE(form->ProgressBarSum->Visible());
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(dialogStartNames_.empty()) << "the click on Browse was dropped";
    EXPECT_EQ(form->EditEndAddr->Text(), kEnd);
    EXPECT_EQ(standin::OpenHandles(), 0);
}

TEST_F(SlowSumTest, ClosingTheWindowEndsTheRunAndSavesTheInputs) {
    TFormKestrum* form = StartSlowSum(1);
    Tick(*form);
    ASSERT_TRUE(form->ProgressBarSum->Visible());
    // The held read ends a little later, as a slow disk's would.
    std::thread disk([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        standin::ReleaseReads();
    });
    form->Close();
    disk.join();

    EXPECT_FALSE(form->SumRunning());
    EXPECT_EQ(standin::OpenHandles(), 0);
    // Each of the run's threads ends with the read it was in: the rest of the
    // file is never read.
    EXPECT_LE(standin::ReadsDone() - readsBefore_, 1 + 8) << "the run was stopped, not waited for";
    Application->ProcessMessages();  // a run's outcome posted meanwhile shows nothing
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form->LabelSumDec->Caption(), "kept");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_EQ(registry.ReadString("TgtFName"), kFile);
    EXPECT_EQ(registry.ReadString("EndAddr"), kEnd);
    EXPECT_FALSE(registry.OpenKey(kHistoryKey, false)) << "no history entry";
}

// A file that changes while it is summed gives no total, whatever the change
// did to the run: also a file cut short meanwhile is told as changed.
TEST_F(SlowSumTest, FileChangedDuringTheSumIsToldAndGivesNoTotal) {
    const struct {
        const char* what;
        void (*change)(standin::TFile&);
    } cases[] = {
        // As on a file system with whole-second times: the stamp stays as it was.
        {"rewritten within the same second",
         [](standin::TFile& f) { f.Bytes.assign(f.Bytes.size(), 0x02); }},
        {"cut short",
         [](standin::TFile& f) {
             f.Bytes.resize(f.Bytes.size() / 2);
             ++f.Stamp.ChangedNs;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        TFormKestrum* form = StartSlowSum(1);
        standin::AfterNextRead(c.change);
        standin::ReleaseReads();
        WaitForSum(*form);
        EXPECT_EQ(
            boxes_,
            (std::vector<TShownBox>{{"合計計算中にファイルが変更されました。", "Kestrum", 0x30}}));
        boxes_.clear();
        ExpectIdleWindow(*form);
        form->Hide();
        ResetFile();
    }
}

// A system that has no thread to give: the Sum command says so, the window is
// as it was and a later Sum runs.
TEST_F(SlowSumTest, SumWithoutAThreadIsToldAndLeavesTheWindowAsItWas) {
    const auto start = TFormKestrum::StartSumThread;
    TFormKestrum::StartSumThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    form_ = OpenWindow();
    TFormKestrum& form = *form_;
    SetInputs(form, kFile, 0, 0, "0", kEnd);
    form.LabelSumDec->SetCaption("kept");
    form.LabelSumHex->SetCaption("kept too");
    form.ButtonGo->Click();
    TFormKestrum::StartSumThread = start;
    EXPECT_EQ(boxes_,
              (std::vector<TShownBox>{{"合計計算を始められませんでした。", "Kestrum", 0x30}}));
    boxes_.clear();
    ExpectIdleWindow(form);

    RunSum(form);
    EXPECT_EQ(form.LabelSumDec->Caption(), std::to_string(kBlocks * kSumBlockBytes));
}

}  // namespace
}  // namespace kestrum::test
