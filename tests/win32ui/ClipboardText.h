// What the clipboard holds as text, for the Win32 tests that copy.
#pragma once

#include <string>

#include "platform/win32/SystemHeader.h"

namespace kestrum::test {

inline std::wstring ClipboardText() {
    std::wstring text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

}  // namespace kestrum::test
