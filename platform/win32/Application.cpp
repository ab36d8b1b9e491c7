// The toolkit's part of the application object: the Win32 message loop with
// the dialog keys, the end of the session, and the message box.
#include "platform/win32/Win32Support.h"

#include <commctrl.h>
#include <objbase.h>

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
}

}  // namespace

namespace win32 {

// Tab, the arrow keys in radio groups, Alt with an underlined letter and
// Enter for the default button, also in the edit field of a combo box.
bool PreTranslate(MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    FormWindow* form = root ? FormOf(root) : nullptr;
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
    return form && IsDialogMessageW(root, &msg);
}

void RequestTermination() {
    if (onTerminationRequest) {
        auto request = onTerminationRequest;
        request();
    }
}

}  // namespace win32

// Windows finds a program's name and icon through its executable.
void TApplication::SetDesktopEntry(const std::string&) {}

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

int ShowMessageBox(const std::string& text, const std::string& caption, int flags, TForm* owner) {
    return MessageBoxW(owner ? Hwnd(*owner) : nullptr, Widen(text).c_str(), Widen(caption).c_str(),
                       static_cast<UINT>(flags));
}

}  // namespace backend

}  // namespace kestrum
