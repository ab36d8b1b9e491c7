// What the Win32 implementations of the controls share: the record kept with
// every window the layer makes, the form's fonts and colours, DPI scaling and
// window texts in UTF-8. For the backend and its tests only.
#pragma once

#include <functional>
#include <string>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Forms.h"
#include "platform/common/Shared.h"
#include "platform/win32/WideText.h"

// After the contract headers, whose names (MB_OK, IDOK, MessageBox) the
// system header defines as macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox

namespace kestrum::win32 {

// ---- text

std::string WindowText(HWND hwnd);
void SetWindowTextUtf8(HWND hwnd, const std::string& text);

// ---- DPI: every size of the program is at 96 dpi and scaled here only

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

// ---- the record behind every window of the layer

struct NativeControl {
    TControl* control = nullptr;                   // null for parts of a control (a radio button)
    int left = 0, top = 0, width = 0, height = 0;  // at 96 dpi
    bool bold = false;
    int fontHeight = 0;       // a character height of its own at 96 dpi; 0: the form's
    int drawnHeight = 0;      // smaller, to fit a width (TLabel::SetFitWidth); 0: none
    HFONT ownFont = nullptr;  // made for fontHeight or drawnHeight, owned here
    // A WM_COMMAND notification that this window sent to its parent.
    std::function<void(UINT code)> onCommand;
    // Puts the window where its design bounds say at this dpi; empty: the
    // plain scaled rectangle.
    std::function<void(UINT dpi)> place;
    // Paints an owner-drawn window.
    std::function<void(const DRAWITEMSTRUCT& item)> onDraw;
};

NativeControl* Native(HWND hwnd);
NativeControl& Native(const TControl& control);
HWND Hwnd(const TControl& control);
// Keeps the record with the window until Detach.
void Attach(HWND hwnd, NativeControl* native);
void Detach(HWND hwnd);
// Hands the record of one window to another that takes its place.
void MoveRecord(HWND from, HWND to);

// The window made, or an Exception when the system made none (no desktop).
HWND Created(HWND hwnd);

// A child window of the layer, with a control id of its own. A null parent
// puts it on a hidden window until it is given a place.
HWND CreateChild(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
HWND ParentHwnd(TWinControl* parent);

// Moves the window to its design bounds at its form's dpi.
void PlaceAtDesignBounds(HWND hwnd, const NativeControl& native, UINT dpi);
// Gives the window its font: the form's (bold or not) or one of its own
// height, at the form's dpi.
void ApplyFormFont(HWND hwnd);
// Puts a control's window at its design bounds for the form's dpi.
void Relayout(HWND hwnd);

// ---- the form

struct FormWindow {
    TForm* form = nullptr;
    HWND hwnd = nullptr;
    UINT dpi = kDesignDpi;
    std::wstring fontFamily;  // empty: the system's message font
    int fontHeight = 0;       // character height at 96 dpi
    HFONT font = nullptr;     // owned by the form
    HFONT boldFont = nullptr;
    std::wstring chosenFamily;  // the family the fonts were made of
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
};

struct FormFonts {
    HFONT normal = nullptr;
    HFONT bold = nullptr;
    std::wstring family;  // the one installed, or what the font mapper gets
};
// The fonts for the form's family, height and dpi (Fonts.cpp).
FormFonts MakeFormFonts(const FormWindow& form);
void ReleaseFonts(FormFonts& fonts);
// A font of the form's family at another character height (at 96 dpi).
HFONT MakeSizedFont(const FormWindow& form, int height, bool bold);
// The extent of the window's text in a font; an empty text has a line's height.
SIZE MeasureText(HWND hwnd, HFONT font);

// The form that a window of the layer belongs to, or null.
FormWindow* FormOf(HWND hwnd);
// The dpi a window is laid out for: its form's, or the system's for a window
// of no form.
UINT DpiOf(HWND hwnd);
const wchar_t* FormWindowClass();
// Makes the fonts for the form's family, height and dpi, gives them to every
// control and puts every control at its design bounds.
void LayOutForm(FormWindow& form);
COLORREF ToColorRef(TColor color);
HBRUSH BackgroundBrush(const FormWindow& form);

// What a window that holds controls does with their notifications (the form,
// and a radio group for its buttons). True when handled.
bool HandleChildMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Runs the part of a window procedure that calls into the program, through
// the application's one exception net. Nothing thrown there may leave the
// procedure: the system would end the program or unwind through its own
// frames. A failure goes to the exception display and counts as handled.
template <class Body>
bool AtWindowEdge(Body&& body) noexcept {
    bool handled = true;
    Application->HandleEvent([&] { handled = body(); });
    return handled;
}

// The progress on the taskbar button of a top-level window; nothing where the
// system has no such taskbar (Taskbar.cpp).
void ShowTaskbarProgress(HWND window, bool shown, int position, int max);

// The text of a message box with its lines broken as under every toolkit, for
// the message font and the owner's screen (Application.cpp).
std::string BreakForMessageBox(const std::string& text, HWND owner);

// A selectable label's edit holds one value (ValueLabel.cpp): a double-click
// selects all of it; its context menu, made by MakeValueMenu, copies it or
// selects it.
void MakeValueEdit(HWND edit);
constexpr UINT kValueMenuCopy = 1;
constexpr UINT kValueMenuSelectAll = 2;
HMENU MakeValueMenu(HWND edit);
void RunValueMenuCommand(HWND edit, UINT command);

// Log-off and shut-down: asks Application->Run to end (Application.cpp).
void RequestTermination();

// Gives the default-button frame to the push button with the focus, or to
// the form's default button when the focus is elsewhere; the message loop
// calls it after every message, changed after a button's role changed.
void ShowDefaultFrame(FormWindow& form, bool changed = false);

// Runs the message loop's keyboard handling (Tab, accelerators, Enter) for
// the form the message is for; true when the message was used up.
bool PreTranslate(MSG& msg);

}  // namespace kestrum::win32
