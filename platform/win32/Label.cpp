// TLabel over a static control, or over a borderless read-only edit once it is
// selectable, so that its text can be marked and copied.
#include "platform/win32/Win32Support.h"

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

// The text's extent in the window's font; an empty text keeps a line's height.
SIZE TextExtent(HWND hwnd) {
    const std::wstring text = Widen(WindowText(hwnd));
    HDC dc = GetDC(hwnd);
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    extent.cy = std::max<LONG>(extent.cy, metrics.tmHeight);
    return extent;
}

}  // namespace

TLabel::TLabel(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), L"STATIC", kStaticStyle)) {
    Native(*this).place = [this](UINT dpi) {
        if (autoSize_) {
            FitToText();
            return;
        }
        PlaceAtDesignBounds(Hwnd(*this), Native(*this), dpi);
    };
}

std::string TLabel::Caption() const {
    return WindowText(Hwnd(*this));
}

void TLabel::SetCaption(const std::string& caption) {
    SetWindowTextUtf8(Hwnd(*this), caption);
    if (autoSize_) {
        FitToText();
    }
}

// Sized in device pixels, so that rounding to 96 dpi never clips the text.
void TLabel::FitToText() {
    HWND hwnd = Hwnd(*this);
    NativeControl& record = Native(*this);
    FormWindow* form = FormOf(hwnd);
    const UINT dpi = form ? form->dpi : WindowDpi(hwnd);
    SIZE extent = TextExtent(hwnd);
    if (IsEdit(hwnd) && extent.cx > 0) {
        extent.cx += Scale(2, dpi);  // room for the caret at the end, or the text would scroll
    }
    record.width = Unscale(extent.cx, dpi);
    record.height = Unscale(extent.cy, dpi);
    SetWindowPos(hwnd, nullptr, Scale(record.left, dpi), Scale(record.top, dpi), extent.cx,
                 extent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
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
    NativeControl* record = Native(old);
    RemovePropW(old, L"Kestrum.Control");
    Attach(fresh, record);
    SetWindowTextW(fresh, Widen(WindowText(old)).c_str());
    SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old);
    native_ = fresh;
    ApplyFormFont(fresh);
    if (selectable) {
        SendMessageW(fresh, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
    Relayout(fresh);
}

}  // namespace kestrum
