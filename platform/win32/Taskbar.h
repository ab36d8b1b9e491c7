// The taskbar button of a top-level window (Taskbar.cpp).
#pragma once

#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

// The progress on the taskbar button of a top-level window; nothing where the
// system has no such taskbar.
void ShowTaskbarProgress(HWND window, bool shown, int position, int max);

}  // namespace kestrum::win32
