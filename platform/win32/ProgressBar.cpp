// TProgressBar over the common controls' progress bar.
#include "platform/win32/Win32Support.h"

#include <commctrl.h>

namespace kestrum {

using namespace win32;

TProgressBar::TProgressBar(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), PROGRESS_CLASSW, 0)) {
    Show();
}

void TProgressBar::Show() {
    HWND bar = Hwnd(*this);
    SendMessageW(bar, PBM_SETRANGE32, 0, max_);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

}  // namespace kestrum
