// Key messages sent straight to the control's window, as the message loop
// hands them on, which needs no window with the focus.
#include "tests/support/UserInput.h"

#include <windows.h>

#include <string>

namespace kestrum::test {

namespace {

HWND Window(TControl& control) {
    return static_cast<HWND>(control.NativeHandle());
}

}  // namespace

void TypeInto(TControl& control, const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    for (const wchar_t c : wide) {
        SendMessageW(Window(control), WM_CHAR, c, 1);
    }
}

void PressKey(TControl& control, TKey key) {
    const WPARAM code = key == TKey::Up ? VK_UP : VK_DOWN;
    SendMessageW(Window(control), WM_KEYDOWN, code, 1);
    SendMessageW(Window(control), WM_KEYUP, code, 0xC0000001);
}

}  // namespace kestrum::test
