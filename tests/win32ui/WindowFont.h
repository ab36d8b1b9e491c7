// The font a window draws its text in, and what that text measures, for the
// Win32 tests that check what is shown whole.
#pragma once

#include <string>

#include "platform/win32/SystemHeader.h"

namespace kestrum::test {

inline HFONT FontOf(HWND hwnd) {
    return reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
}

// The width of text, in device pixels, in the font the window holds.
inline int TextWidth(HWND hwnd, const std::wstring& text) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return extent.cx;
}

}  // namespace kestrum::test
