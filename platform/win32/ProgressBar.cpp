// TProgressBar over the common controls' progress bar. While the bar is
// shown, the window's taskbar button shows the same progress.
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Taskbar.h"

#include <commctrl.h>

namespace kestrum {

using namespace win32;

namespace {

bool OwnVisible(HWND bar) {
    return (GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE) != 0;
}

void ShowOnTaskbar(HWND bar, bool shown) {
    const auto position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    const auto max = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    ShowTaskbarProgress(GetAncestor(bar, GA_ROOT), shown, position, max);
}

// Showing and hiding the bar (TControl::SetVisible) shows and clears the
// progress on the taskbar too; so does the bar's end.
LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                         DWORD_PTR) {
    if (message == WM_SHOWWINDOW) {
        ShowOnTaskbar(bar, wParam != FALSE);
    } else if (message == WM_DESTROY && OwnVisible(bar)) {
        ShowOnTaskbar(bar, false);
    }
    return DefSubclassProc(bar, message, wParam, lParam);
}

}  // namespace

TProgressBar::TProgressBar(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), PROGRESS_CLASSW, 0)) {
    SetWindowSubclass(Hwnd(*this), BarProc, 1, 0);
    Show();
}

void TProgressBar::Show() {
    HWND bar = Hwnd(*this);
    SendMessageW(bar, PBM_SETRANGE32, 0, max_);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
    if (OwnVisible(bar) && IsWindowVisible(GetAncestor(bar, GA_ROOT))) {
        ShowOnTaskbar(bar, true);
    }
}

}  // namespace kestrum
