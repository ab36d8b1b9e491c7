// The Sum command on a file whose reads the test holds back, so that a run
// lasts as long as the test needs: it shows its progress, it stops without a
// trace, and closing the window ends it at once.
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/SumRun.h"
#include "platform/Registry.h"
#include "platform/qt/QtNative.h"
#include "tests/app/WindowFixture.h"
#include "tests/engine/StandInFile.h"

namespace kestrum::test {
namespace {

constexpr char kFile[] = "slow.bin";
constexpr int kBlocks = 8;
constexpr char kEnd[] = "1FFFFF";  // the last byte of kBlocks blocks

class SlowSumTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        standin::Files()[kFile] = standin::TFile{
            std::vector<std::uint8_t>(kBlocks * kSumBlockBytes, 0x01), TFileStamp{1, 2, 0, 1, 1}};
    }
    void TearDown() override {
        standin::ReleaseReads();
        WindowTest::TearDown();
    }

    // Runs the window's events until ready() holds; false after a minute.
    static bool RunUntil(const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ready() && std::chrono::steady_clock::now() < deadline) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ready();
    }

    // The window with the inputs set and totals to keep; the sum started,
    // with reads held after the first readsThrough.
    std::unique_ptr<TFormKestrum> StartSlowSum(int readsThrough) {
        auto form = OpenWindow();
        SetInputs(*form, kFile, 0, 0, "0", kEnd);
        QWidget* window = NativeWidget(*form);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        form->EditEndAddr->SetFocus();  // as after typing the end address
        form->LabelSumDec->SetCaption("kept");
        form->LabelSumHex->SetCaption("kept too");
        standin::HoldReadsAfter(readsThrough);
        form->ButtonGo->Click();
        return form;
    }

    static std::vector<TControl*> Inputs(TFormKestrum& form) {
        return {form.HCBoxTgtFile, form.ButtonBrowse, form.RGroupEndian,  form.ButtonAbout,
                form.RGroupUnit,   form.RGroupSign,   form.EditBeginAddr, form.EditEndAddr};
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
    }
};

TEST_F(SlowSumTest, LongSumShowsItsProgressAndStopsWithoutATrace) {
    const std::function<void(TFormKestrum&)> stops[] = {
        [](TFormKestrum& form) { QTest::keyClick(NativeWidget(form), Qt::Key_Escape); },
        [](TFormKestrum& form) { form.ButtonGo->Click(); },
    };
    for (const auto& stop : stops) {
        auto form = StartSlowSum(2);
        ASSERT_TRUE(RunUntil([&] {
            return form->ProgressBarSum->Visible() &&
                   form->ProgressBarSum->Position() == form->ProgressBarSum->Max() * 2 / kBlocks;
        })) << "position "
            << form->ProgressBarSum->Position();
        EXPECT_EQ(form->ButtonGo->Caption(), "&S・中止");
        EXPECT_TRUE(form->ButtonGo->Enabled());
        for (TControl* control : Inputs(*form)) {
            EXPECT_FALSE(control->Enabled()) << control->Name();
        }
        EXPECT_FALSE(form->LabelSumDec->Visible()) << "the bar is where the totals are";
        EXPECT_EQ(standin::OpenHandles(), 1) << "the run holds the file open";

        stop(*form);
        standin::ReleaseReads();
        ASSERT_TRUE(RunUntil([&] { return !form->SumRunning(); }));
        ExpectIdleWindow(*form);
        EXPECT_TRUE(form->EditEndAddr->Focused()) << "the focus is back where it was";
        form->Hide();
    }
}

// Until half a second has passed the window looks as it did, but nothing that
// is typed or clicked meanwhile reaches it, now or later.
TEST_F(SlowSumTest, ShortSumLooksAsBeforeAndTakesNoInput) {
    auto form = StartSlowSum(0);
    QTest::keyClicks(NativeWidget(*form->EditEndAddr), "12");
    QTest::keyClick(NativeWidget(*form), Qt::Key_A, Qt::AltModifier);  // the About box
    QTest::mouseClick(NativeWidget(*form->ButtonBrowse), Qt::LeftButton);
    EXPECT_EQ(form->EditEndAddr->Text(), kEnd);
    EXPECT_EQ(form->ButtonGo->Caption(), "&S・合計計算");
    for (TControl* control : Inputs(*form)) {
        EXPECT_TRUE(control->Enabled()) << control->Name();
    }
    EXPECT_FALSE(form->ProgressBarSum->Visible());

    standin::ReleaseReads();
    WaitForSum(*form);
    EXPECT_EQ(form->LabelSumDec->Caption(), std::to_string(kBlocks * kSumBlockBytes));
    EXPECT_FALSE(form->ProgressBarSum->Visible());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(dialogStartNames_.empty()) << "the click on Browse was dropped";
    EXPECT_EQ(form->EditEndAddr->Text(), kEnd);
    EXPECT_EQ(standin::OpenHandles(), 0);
}

TEST_F(SlowSumTest, ClosingTheWindowEndsTheRunAndSavesTheInputs) {
    auto form = StartSlowSum(1);
    ASSERT_TRUE(RunUntil([&] { return form->ProgressBarSum->Visible(); }));
    // The held read ends a little later, as a slow disk's would.
    std::thread disk([] {
        while (standin::ReadsHeld() == 0) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        standin::ReleaseReads();
    });
    form->Close();
    disk.join();

    EXPECT_FALSE(form->SumRunning());
    EXPECT_EQ(standin::OpenHandles(), 0);
    Application->ProcessMessages();  // a run's outcome posted meanwhile shows nothing
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form->LabelSumDec->Caption(), "kept");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_EQ(registry.ReadString("TgtFName"), kFile);
    EXPECT_EQ(registry.ReadString("EndAddr"), kEnd);
    EXPECT_FALSE(registry.OpenKey(kHistoryKey, false)) << "no history entry";
}

}  // namespace
}  // namespace kestrum::test
