// The record kept with every window that the layer makes, the making of
// child windows, their texts in UTF-8 and the notifications they send to the
// window holding them (ControlRecord.cpp).
#pragma once

#include <functional>
#include <string>

#include "platform/Controls.h"
#include "platform/win32/SystemHeader.h"
#include "platform/win32/WideText.h"

namespace kestrum::win32 {

// ---- text

std::string WindowText(HWND hwnd);
void SetWindowTextUtf8(HWND hwnd, const std::string& text);

// ---- the record behind every window of the layer

struct ControlRecord {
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

ControlRecord* RecordOf(HWND hwnd);
ControlRecord& RecordOf(const TControl& control);
HWND Hwnd(const TControl& control);
// Keeps the record with the window until Detach.
void Attach(HWND hwnd, ControlRecord* native);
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
void PlaceAtDesignBounds(HWND hwnd, const ControlRecord& native, UINT dpi);
// Gives the window its font: the form's (bold or not) or one of its own
// height, at the form's dpi.
void ApplyFormFont(HWND hwnd);
// Puts a control's window at its design bounds for the form's dpi.
void Relayout(HWND hwnd);

// What a window that holds controls does with their notifications (the form,
// and a radio group for its buttons). True when handled.
bool HandleChildMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace kestrum::win32
