// The taskbar button of a window shows the progress of a long task, as the bar
// inside the window does (ITaskbarList3, Windows 7 and later).
#include "platform/win32/Taskbar.h"

#include "platform/win32/SystemHeader.h"

#include <shobjidl.h>

namespace kestrum::win32 {

namespace {

// Made once on the user-interface thread; none where the system has no
// taskbar of this kind (older systems, Wine without one): then nothing shows.
ITaskbarList3* TaskbarList() {
    static ITaskbarList3* const list = []() -> ITaskbarList3* {
        ITaskbarList3* made = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ITaskbarList3, reinterpret_cast<void**>(&made)))) {
            return nullptr;
        }
        if (FAILED(made->HrInit())) {
            made->Release();
            return nullptr;
        }
        return made;
    }();
    return list;
}

}  // namespace

void ShowTaskbarProgress(HWND window, bool shown, int position, int max) {
    ITaskbarList3* list = TaskbarList();
    if (!list || !window) {
        return;
    }
    if (!shown) {
        list->SetProgressState(window, TBPF_NOPROGRESS);
        return;
    }
    list->SetProgressState(window, TBPF_NORMAL);
    list->SetProgressValue(window, static_cast<ULONGLONG>(position), static_cast<ULONGLONG>(max));
}

}  // namespace kestrum::win32
