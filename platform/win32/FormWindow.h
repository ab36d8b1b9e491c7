// What the form keeps besides its controls, and the form-wide work of the
// layer: its layout for the dpi, its colour, its default-button frame
// (Form.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

struct FormWindow {
    TForm* form = nullptr;
    HWND hwnd = nullptr;
    UINT dpi = kDesignDpi;
    std::wstring fontFamily;  // empty: the system's message font
    int fontHeight = 0;       // character height at 96 dpi
    HFONT font = nullptr;     // owned by the form
    HFONT boldFont = nullptr;
    std::wstring chosenFamily;             // the family the fonts were made of
    BYTE chosenCharset = DEFAULT_CHARSET;  // and the character set they asked for
    TColor color = clBtnFace;
    HBRUSH brush = nullptr;  // for a colour that is no system colour
    bool visible = false;
    bool waitCursor = false;
    int clientWidth = 0, clientHeight = 0;
    DWORD style = WS_OVERLAPPEDWINDOW;
    HWND lastFocus = nullptr;
    HWND framedFocus = nullptr;       // the focus when ShowDefaultFrame last looked
    bool inputBlocked = false;        // TForm::SetInputBlocked: PreTranslate drops input
    std::function<void()> runPosted;  // runs what TForm::Post queued
    struct Shortcut {
        WPARAM key;  // the virtual key of a letter, its upper case
        bool withShift;
        TNotifyEvent handler;
    };
    std::vector<Shortcut> shortcuts;  // TForm::AddShortcut: PreTranslate runs them
};

// The form that a window of the layer belongs to, or null.
FormWindow* FormOf(HWND hwnd);
const wchar_t* FormWindowClass();
// Makes the fonts for the form's family, height and dpi, gives them to every
// control and puts every control at its design bounds.
void LayOutForm(FormWindow& form);
COLORREF ToColorRef(TColor color);
HBRUSH BackgroundBrush(const FormWindow& form);

// Gives the default-button frame to the push button with the focus, or to
// the form's default button when the focus is elsewhere; the message loop
// calls it after every message, changed after a button's role changed.
void ShowDefaultFrame(FormWindow& form, bool changed = false);

}  // namespace kestrum::win32
