// The toolkit's part of the application object: the Win32 message loop with
// the dialog keys, the end of the session, and the message box.
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/MessageLoop.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <string_view>

#include "platform/common/Backend.h"

namespace kestrum {

using namespace win32;

namespace {

bool quitRequested = false;
std::function<void()> onTerminationRequest;

class SessionEndWatch : public backend::TerminationWatch {
public:
    explicit SessionEndWatch(std::function<void()> onRequest) {
        onTerminationRequest = std::move(onRequest);
    }
    ~SessionEndWatch() override { onTerminationRequest = nullptr; }
};

void Dispatch(MSG& msg) {
    if (!PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Tab, a click or a closed message box may have moved the focus.
    if (FormWindow* form = msg.hwnd ? FormOf(msg.hwnd) : nullptr) {
        ShowDefaultFrame(*form);
    }
}

}  // namespace

namespace win32 {

// The form's own keys (TForm::AddShortcut), then Tab, the arrow keys in radio
// groups, Alt with an underlined letter and Enter for the default button, also
// in the edit field of a combo box.
bool PreTranslate(MSG& msg) {
    FormWindow* form = msg.hwnd ? FormOf(msg.hwnd) : nullptr;
    if (form && form->inputBlocked) {
        // Keys and clicks in the client area are used up here; the frame
        // (moving, the close box) still works.
        // Alt+F4 still closes the window, as its close box does.
        const bool closing = msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4;
        const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && !closing;
        const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST &&
                           msg.message != WM_MOUSEMOVE;
        if (key || mouse) {
            return true;
        }
    }
    if (form && msg.message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) &&
        !(GetKeyState(VK_MENU) & 0x8000)) {
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        for (const FormWindow::Shortcut& shortcut : form->shortcuts) {
            if (shortcut.key == msg.wParam && shortcut.withShift == shift) {
                auto handler = shortcut.handler;  // it may add shortcuts
                Fire(handler);
                return true;
            }
        }
    }
    return form && IsDialogMessageW(form->hwnd, &msg);
}

std::string BreakForMessageBox(const std::string& text, HWND owner) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    auto width = [dc](std::string_view c) {
        const std::wstring wide = Widen(std::string(c));
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    // Thirty full-width characters, narrower than any box makes its text, and
    // no more than three fifths of the screen.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int screen = monitor.rcWork.right - monitor.rcWork.left;
    const int limit = std::min(30 * width("あ"), screen * 3 / 5);
    std::string broken = BreakMessageLines(text, width, limit);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return broken;
}

void RequestTermination() {
    if (onTerminationRequest) {
        auto request = onTerminationRequest;
        request();
    }
}

}  // namespace win32

// Windows finds a program's name and icon through its executable.
void TApplication::SetDesktopEntry(const std::string&, const std::string&) {}

namespace backend {

void InitializeToolkit(int&, char**) {
    // The shell's objects (the taskbar button's progress, the file dialog's
    // folder view) want a single-threaded apartment on this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
}

void RunMessageLoop() {
    quitRequested = false;
    MSG msg;
    while (!quitRequested && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        Dispatch(msg);
    }
    quitRequested = false;
}

// A flag rather than WM_QUIT, which would also end a message box that is open.
void QuitMessageLoop() {
    quitRequested = true;
    PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes GetMessage
}

void ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop that waits for it
            return;
        }
        Dispatch(msg);
    }
}

std::unique_ptr<TerminationWatch> WatchTerminationRequests(std::function<void()> onRequest) {
    return std::make_unique<SessionEndWatch>(std::move(onRequest));
}

// The box itself breaks a long line anywhere, which can leave the closing
// "い。" of a sentence alone; the text comes broken after a clause instead, in
// lines narrower than the box would make them.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags, TForm* owner) {
    HWND window = owner ? Hwnd(*owner) : nullptr;
    return MessageBoxW(window, Widen(BreakForMessageBox(text, window)).c_str(),
                       Widen(caption).c_str(), static_cast<UINT>(flags));
}

}  // namespace backend

}  // namespace kestrum
