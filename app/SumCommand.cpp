// The Sum command's run as the window shows it: the run goes on a thread of
// its own (core/SumJob.h), so the window keeps painting and can be moved, and
// the command can be stopped. A run that ends within half a second looks as a
// blocking one did (the wait cursor only); a longer one disables the inputs
// and the other buttons, makes ButtonGo its stop button (Esc too) and shows
// the share done in place of the totals.
#include <initializer_list>

#include "app/FormKestrum.h"

namespace kestrum {

namespace {}  // namespace

void TFormKestrum::CreateRunControls() {
    // Where the totals are; they are hidden while it shows.
    ProgressBarSum = new TProgressBar(this);
    ProgressBarSum->SetName("ProgressBarSum");
    ProgressBarSum->SetBounds(144, 303, 329, 19);
    ProgressBarSum->SetMax(TWindowCore::kProgressSteps);
    ProgressBarSum->SetVisible(false);

    TimerSum = new TTimer(this);
    TimerSum->SetName("TimerSum");
}

void TFormKestrum::SetSumTimer(int milliseconds) {
    if (milliseconds > 0) {
        TimerSum->SetInterval(milliseconds);
    }
    TimerSum->SetEnabled(milliseconds > 0);
}

void TFormKestrum::TimerSumTimer() {
    Core.TimerTick();
}

void TFormKestrum::ShowSumState() {
    switch (Core.SumState()) {
        case TSumState::Started:
            SetCursor(TCursor::crHourGlass);
            // Nothing typed or clicked while the window still looks idle may reach it.
            SetInputBlocked(true);
            break;
        case TSumState::Showing:
            ShowSumRunning();
            break;
        case TSumState::Idle:
            RestoreAfterSum();
            break;
    }
}

void TFormKestrum::ShowSumRunning() {
    TSumLook& look = SumLook.emplace();
    const std::initializer_list<TControl*> inputs = {
        HCBoxTgtFile, ButtonBrowse,  RGroupEndian, ButtonAbout, RGroupUnit,
        RGroupSign,   EditBeginAddr, EditEndAddr,  CBoxReading, EditFill};
    // Looked for first: disabling the focused control moves the focus on.
    for (TControl* control : inputs) {
        if (control->Focused()) {
            look.focusedBefore = control;
        }
    }
    for (TControl* control : inputs) {
        look.enabledBefore.emplace_back(control, control->Enabled());
        control->SetEnabled(false);
    }
    look.goCaption = ButtonGo->Caption();
    ButtonGo->SetCaption(msg::kButtonStop);
    ButtonGo->SetCancel(true);
    // Esc then stops the run wherever the focus was: the focus that a
    // disabled input had goes to the stop button.
    if (look.focusedBefore) {
        ButtonGo->SetFocus();
    }
    for (TLabel* label : {Label6, LabelSumDec, Label7, LabelSumHex}) {
        label->SetVisible(false);
    }
    ProgressBarSum->SetPosition(Core.Progress());
    ProgressBarSum->SetVisible(true);
    SetCursor(TCursor::crDefault);  // the stop button wants clicking
    SetInputBlocked(false);
}

void TFormKestrum::RestoreAfterSum() {
    if (SumLook) {
        ProgressBarSum->SetVisible(false);
        for (TLabel* label : {Label6, LabelSumDec, Label7, LabelSumHex}) {
            label->SetVisible(true);
        }
        ButtonGo->SetCancel(false);
        ButtonGo->SetCaption(SumLook->goCaption);
        for (const auto& [control, enabled] : SumLook->enabledBefore) {
            control->SetEnabled(enabled);
        }
        // The focus went to the stop button when its input was disabled: it goes back.
        if (SumLook->focusedBefore && SumLook->focusedBefore->Enabled()) {
            SumLook->focusedBefore->SetFocus();
        }
        SumLook.reset();
    }
    SetInputBlocked(false);
    SetCursor(TCursor::crDefault);
}

}  // namespace kestrum
