// TLabel over a static control, or over a borderless read-only edit once it is
// selectable, so that its text can be marked and copied.
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/ValueLabel.h"

#include <algorithm>

namespace kestrum {

using namespace win32;

namespace {

constexpr DWORD kStaticStyle = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD kEditStyle = ES_READONLY | ES_AUTOHSCROLL | ES_LEFT;

bool IsEdit(HWND hwnd) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return lstrcmpiW(name, L"Edit") == 0;
}

HFONT CurrentFont(HWND hwnd) {
    return reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
}

}  // namespace

TLabel::TLabel(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), L"STATIC", kStaticStyle)) {
    RecordOf(*this).place = [this](UINT dpi) {
        if (autoSize_) {
            Refit();
            return;
        }
        PlaceAtDesignBounds(Hwnd(*this), RecordOf(*this), dpi);
    };
}

std::string TLabel::Caption() const {
    return WindowText(Hwnd(*this));
}

void TLabel::SetCaption(const std::string& caption) {
    SetWindowTextUtf8(Hwnd(*this), caption);
    if (autoSize_) {
        Refit();
    }
}

// Sized in device pixels, so that rounding to 96 dpi never clips the text. A
// caption wider than the fit width gets a smaller font and sits on the bottom
// of the full font's line, so that it stays on its row.
void TLabel::FitToText() {
    HWND hwnd = Hwnd(*this);
    ControlRecord& record = RecordOf(*this);
    FormWindow* form = FormOf(hwnd);
    const UINT dpi = DpiOf(hwnd);
    if (record.drawnHeight > 0) {
        record.drawnHeight = 0;
        ApplyFormFont(hwnd);
    }
    const SIZE full = MeasureText(hwnd, CurrentFont(hwnd));
    SIZE extent = full;
    const int baseHeight = record.fontHeight > 0 ? record.fontHeight : form ? form->fontHeight : 0;
    if (form && fitWidth_ > 0 && baseHeight > 0 && full.cx > Scale(fitWidth_, dpi)) {
        for (int height = baseHeight - 1; height >= kSmallestFitHeight; --height) {
            HFONT candidate = MakeSizedFont(*form, height, record.bold);
            extent = MeasureText(hwnd, candidate);
            DeleteObject(candidate);
            record.drawnHeight = height;
            if (extent.cx <= Scale(fitWidth_, dpi)) {
                break;
            }
        }
        ApplyFormFont(hwnd);
    }
    if (IsEdit(hwnd) && extent.cx > 0) {
        extent.cx += Scale(2, dpi);  // room for the caret at the end, or the text would scroll
    }
    record.width = Unscale(extent.cx, dpi);
    record.height = Unscale(full.cy, dpi);
    SetWindowPos(hwnd, nullptr, Scale(record.left, dpi),
                 Scale(record.top, dpi) + (full.cy - extent.cy), extent.cx, extent.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Windows reads a label's text to screen readers; a name of its own would need
// the accessibility interfaces of oleacc, which the program does not link.
void TLabel::SetAccessibleName(const std::string& name) {
    accessibleName_ = name;
}

void TLabel::SetFitWidth(int width) {
    fitWidth_ = std::max(0, width);
    if (autoSize_) {
        Refit();
    }
}

// The window is made anew in the other class; the record, text, font, place
// in the tab order and the control's identity stay.
void TLabel::SetSelectable(bool selectable) {
    HWND old = Hwnd(*this);
    if (IsEdit(old) == selectable) {
        return;
    }
    HWND fresh = selectable ? CreateChild(GetParent(old), L"EDIT", kEditStyle)
                            : CreateChild(GetParent(old), L"STATIC", kStaticStyle);
    MoveRecord(old, fresh);
    SetWindowTextUtf8(fresh, WindowText(old));
    SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EnableWindow(fresh, IsWindowEnabled(old));
    if (!(GetWindowLongPtrW(old, GWL_STYLE) & WS_VISIBLE)) {
        ShowWindow(fresh, SW_HIDE);
    }
    DestroyWindow(old);
    native_ = fresh;
    ApplyFormFont(fresh);
    if (selectable) {
        SendMessageW(fresh, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        MakeValueEdit(fresh);
    }
    Relayout(fresh);
}

}  // namespace kestrum
