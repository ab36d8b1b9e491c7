// The Sum command's run: it goes on a thread of its own, so the window keeps
// painting and can be moved, and the command can be stopped. A run that ends
// within half a second looks as a blocking one did (the wait cursor only);
// a longer one disables the inputs and the other buttons, makes ButtonGo its
// stop button (Esc too) and shows the share done in place of the totals.
#include <chrono>
#include <system_error>
#include <utility>

#include "app/AppInfo.h"
#include "app/RunningSum.h"
#include "engine/Format.h"
#include "engine/Messages.h"
#include "engine/SumRun.h"

namespace kestrum {

namespace {

constexpr int kShowAfterMs = 500;
constexpr int kProgressEveryMs = 100;
constexpr int kProgressSteps = 1000;
constexpr char kStopCaption[] = "&S・中止";
constexpr char kCannotStart[] = "合計計算を始められませんでした。";

}  // namespace

std::thread (*TFormKestrum::StartSumThread)(std::function<void()> work) =
    [](std::function<void()> work) { return std::thread(std::move(work)); };

void TFormKestrum::CreateRunControls() {
    // Where the totals are; they are hidden while it shows.
    ProgressBarSum = new TProgressBar(this);
    ProgressBarSum->SetName("ProgressBarSum");
    ProgressBarSum->SetBounds(144, 303, 329, 19);
    ProgressBarSum->SetAnchors(akLeft | akBottom);
    ProgressBarSum->SetMax(kProgressSteps);
    ProgressBarSum->SetVisible(false);

    TimerSum = new TTimer(this);
    TimerSum->SetName("TimerSum");
}

void TFormKestrum::StartSum() {
    // The open comes first: its failure is told like any other of the run.
    Running = std::make_unique<TRunningSum>(++LastRunId, Param);
    TRunningSum& run = *Running;
    SetCursor(TCursor::crHourGlass);
    // Nothing typed or clicked while the window still looks idle may reach it.
    SetInputBlocked(true);
    TimerSum->SetInterval(kShowAfterMs);
    TimerSum->SetEnabled(true);
    const auto work = [this, &run] {
        try {
            run.total = SumOpenFile(run.param, run.file, &run.monitor);
        } catch (const ESumCancelled&) {
            run.cancelled = true;
        } catch (const ESumError& failure) {
            run.failure = failure.Message();
        } catch (...) {
            run.unexpected = std::current_exception();
        }
        Post([this, id = run.id] { FinishSum(id); });
    };
    try {
        run.worker = StartSumThread(work);
    } catch (const std::system_error&) {
        // No thread to be had: the window is as it was, the failure is told.
        RestoreAfterSum(run);
        Running.reset();
        throw ESumError(kCannotStart);
    }
}

void TFormKestrum::TimerSumTimer() {
    if (!Running) {
        TimerSum->SetEnabled(false);
        return;
    }
    if (!Running->shown) {
        ShowSumRunning();
    }
    const std::uint64_t length = Running->monitor.Length();
    if (length > 0) {
        ProgressBarSum->SetPosition(
            static_cast<int>(Running->monitor.Done() * kProgressSteps / length));
    }
}

void TFormKestrum::ShowSumRunning() {
    TRunningSum& run = *Running;
    run.shown = true;
    for (TControl* control :
         std::initializer_list<TControl*>{HCBoxTgtFile, ButtonBrowse, RGroupEndian, ButtonAbout,
                                          RGroupUnit, RGroupSign, EditBeginAddr, EditEndAddr}) {
        run.enabledBefore.emplace_back(control, control->Enabled());
        if (control->Focused()) {
            run.focusedBefore = control;
        }
        control->SetEnabled(false);
    }
    run.goCaption = ButtonGo->Caption();
    ButtonGo->SetCaption(kStopCaption);
    ButtonGo->SetCancel(true);
    for (TLabel* label : {Label6, LabelSumDec, Label7, LabelSumHex}) {
        label->SetVisible(false);
    }
    ProgressBarSum->SetPosition(0);
    ProgressBarSum->SetVisible(true);
    SetCursor(TCursor::crDefault);  // the stop button wants clicking
    SetInputBlocked(false);
    TimerSum->SetInterval(kProgressEveryMs);
}

void TFormKestrum::RestoreAfterSum(TRunningSum& run) {
    TimerSum->SetEnabled(false);
    if (run.shown) {
        ProgressBarSum->SetVisible(false);
        for (TLabel* label : {Label6, LabelSumDec, Label7, LabelSumHex}) {
            label->SetVisible(true);
        }
        ButtonGo->SetCancel(false);
        ButtonGo->SetCaption(run.goCaption);
        for (const auto& [control, enabled] : run.enabledBefore) {
            control->SetEnabled(enabled);
        }
        // Disabling it moved the focus on (to the stop button): it goes back.
        if (run.focusedBefore && run.focusedBefore->Enabled()) {
            run.focusedBefore->SetFocus();
        }
    }
    SetInputBlocked(false);
    SetCursor(TCursor::crDefault);
}

void TFormKestrum::FinishSum(int id) {
    if (!Running || Running->id != id) {
        return;  // a run the closing window has already ended
    }
    // The run's record, with the open file, goes last: after the totals and
    // the history, or after the warning box, also when the history throws.
    const std::unique_ptr<TRunningSum> run = std::move(Running);
    run->worker.join();
    RestoreAfterSum(*run);
    if (run->unexpected) {
        std::rethrow_exception(run->unexpected);
    }
    if (run->cancelled) {
        return;
    }
    if (!run->failure.empty()) {
        ShowMessageBox(run->failure, AppName, MB_ICONWARNING);
        return;
    }
    LabelSumDec->SetCaption(FormatDecimal(run->total));
    LabelSumHex->SetCaption(FormatHex(run->total));
    ShowChecksums(run->total);
    AddToHistory();
}

void TFormKestrum::AbandonSum() {
    if (!Running) {
        return;
    }
    RestoreAfterSum(*Running);
    Running.reset();  // stops the run and waits for its thread
}

}  // namespace kestrum
