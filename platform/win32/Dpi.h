// DPI: every size of the program is at 96 dpi and scaled here only
// (Dpi.cpp).
#pragma once

#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

constexpr UINT kDesignDpi = 96;
inline int Scale(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}
inline int Unscale(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(kDesignDpi), static_cast<int>(dpi));
}
UINT WindowDpi(HWND hwnd);
// The outer size of a window with this client size, style and dpi.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
// The dpi a window is laid out for: its form's, or the system's for a window
// of no form.
UINT DpiOf(HWND hwnd);

}  // namespace kestrum::win32
