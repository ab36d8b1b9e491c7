// The edit behind a selectable label (ValueLabel.cpp).
#pragma once

#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

// A selectable label's edit holds one value: a double-click
// selects all of it; its context menu, made by MakeValueMenu, copies it or
// selects it.
void MakeValueEdit(HWND edit);
constexpr UINT kValueMenuCopy = 1;
constexpr UINT kValueMenuSelectAll = 2;
HMENU MakeValueMenu(HWND edit);
void RunValueMenuCommand(HWND edit, UINT command);

}  // namespace kestrum::win32
