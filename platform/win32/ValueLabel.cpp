// A selectable label is a read-only edit that holds one value: a double-click
// selects all of it (the edit's word selection would stop at the minus sign
// of a total or at a blank between the bytes of a preview), and its context
// menu, in Japanese as the window is, copies it or selects it.
#include "platform/win32/ValueLabel.h"

#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"
#include "texts/Texts.h"

#include <commctrl.h>

namespace kestrum::win32 {

namespace {

constexpr UINT_PTR kValueSubclass = 2;

// The value's length in UTF-16 units, as the edit counts its selection.
int ValueLength(HWND edit) {
    return static_cast<int>(Widen(std::string(ValueText(WindowText(edit)))).size());
}

void SelectValue(HWND edit) {
    SendMessageW(edit, EM_SETSEL, 0, ValueLength(edit));
}

LRESULT CALLBACK ValueEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
    switch (message) {
        case WM_LBUTTONDBLCLK:
            SetFocus(edit);
            SelectValue(edit);
            return 0;
        case WM_CONTEXTMENU: {
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (lParam == -1) {  // from the keyboard: at the value itself
                RECT box;
                GetWindowRect(edit, &box);
                at = {box.left, box.bottom};
            }
            HMENU menu = MakeValueMenu(edit);
            const UINT chosen = static_cast<UINT>(
                TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0,
                               edit, nullptr));
            DestroyMenu(menu);
            RunValueMenuCommand(edit, chosen);
            return 0;
        }
        default:
            return DefSubclassProc(edit, message, wParam, lParam);
    }
}

}  // namespace

HMENU MakeValueMenu(HWND edit) {
    const UINT state = ValueLength(edit) > 0 ? MF_ENABLED : MF_GRAYED;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | state, kValueMenuCopy, Widen(msg::kMenuCopy).c_str());
    AppendMenuW(menu, MF_STRING | state, kValueMenuSelectAll, Widen(msg::kMenuSelectAll).c_str());
    return menu;
}

void RunValueMenuCommand(HWND edit, UINT command) {
    if (command == kValueMenuSelectAll) {
        SelectValue(edit);
    } else if (command == kValueMenuCopy) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        if (start == end) {  // with nothing marked, the whole value is what the user means
            SelectValue(edit);
        }
        SendMessageW(edit, WM_COPY, 0, 0);
    }
}

void MakeValueEdit(HWND edit) {
    SetWindowSubclass(edit, ValueEditProc, kValueSubclass, 0);
}

}  // namespace kestrum::win32
