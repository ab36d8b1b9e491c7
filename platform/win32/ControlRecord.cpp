// The record kept with each window, child creation, window texts and the
// notifications that controls send to the window holding them.
#include "platform/win32/ControlRecord.h"

#include "platform/Exception.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/FormWindow.h"
#include "texts/Texts.h"

#include <commctrl.h>

#include <algorithm>

namespace kestrum::win32 {

namespace {

constexpr wchar_t kRecordProperty[] = L"Kestrum.Control";
constexpr wchar_t kParkingClass[] = L"KestrumParking";

// Controls made before they have a parent wait on this hidden window.
HWND ParkingWindow() {
    static HWND parking = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kParkingClass;
        RegisterClassExW(&wc);
        return CreateWindowExW(0, kParkingClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
    }();
    return parking;
}

}  // namespace

// ---- text

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return Narrow(text);
}

void SetWindowTextUtf8(HWND hwnd, const std::string& text) {
    SetWindowTextW(hwnd, Widen(text).c_str());
}

// ---- records

ControlRecord* RecordOf(HWND hwnd) {
    return hwnd ? static_cast<ControlRecord*>(GetPropW(hwnd, kRecordProperty)) : nullptr;
}

ControlRecord& RecordOf(const TControl& control) {
    return *RecordOf(Hwnd(control));
}

HWND Hwnd(const TControl& control) {
    return static_cast<HWND>(control.NativeHandle());
}

void Attach(HWND hwnd, ControlRecord* native) {
    SetPropW(hwnd, kRecordProperty, native);
}

void Detach(HWND hwnd) {
    if (ControlRecord* native = RecordOf(hwnd); native && native->ownFont) {
        DeleteObject(native->ownFont);
    }
    delete RecordOf(hwnd);
    RemovePropW(hwnd, kRecordProperty);
}

void MoveRecord(HWND from, HWND to) {
    ControlRecord* native = RecordOf(from);
    RemovePropW(from, kRecordProperty);
    Attach(to, native);
}

HWND Created(HWND hwnd) {
    if (!hwnd) {
        throw Exception(msg::kCannotCreateWindow);
    }
    return hwnd;
}

HWND CreateChild(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle) {
    // Ids fit the 16 bits of WM_COMMAND and stay clear of IDOK and IDCANCEL,
    // which the dialog keys send.
    static int nextId = 1000;
    nextId = nextId >= 0xFFFF ? 1000 : nextId + 1;
    return Created(CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0,
                                   0, 0, parent ? parent : ParkingWindow(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId)),
                                   GetModuleHandleW(nullptr), nullptr));
}

HWND ParentHwnd(TWinControl* parent) {
    return parent ? Hwnd(*parent) : nullptr;
}

void PlaceAtDesignBounds(HWND hwnd, const ControlRecord& native, UINT dpi) {
    SetWindowPos(hwnd, nullptr, Scale(native.left, dpi), Scale(native.top, dpi),
                 Scale(native.width, dpi), Scale(native.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ApplyFormFont(HWND hwnd) {
    FormWindow* form = FormOf(hwnd);
    ControlRecord* native = RecordOf(hwnd);
    HFONT font = nullptr;
    HFONT replaced = nullptr;
    if (form && native) {
        const int height = native->drawnHeight > 0 ? native->drawnHeight : native->fontHeight;
        if (height > 0) {
            replaced = native->ownFont;
            native->ownFont = MakeSizedFont(*form, height, native->bold);
            font = native->ownFont;
        } else {
            font = native->bold && form->boldFont ? form->boldFont : form->font;
        }
    } else if (form) {
        font = form->font;
    }
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (replaced) {
        DeleteObject(replaced);  // only once the window holds the new one
    }
}

void Relayout(HWND hwnd) {
    ControlRecord* native = RecordOf(hwnd);
    if (!native || !native->control) {
        return;  // the parts of a control (radio buttons) are placed by it
    }
    const UINT dpi = DpiOf(hwnd);
    if (native->place) {
        native->place(dpi);
    } else {
        PlaceAtDesignBounds(hwnd, *native, dpi);
    }
}

// ---- notifications

COLORREF ToColorRef(TColor color) {
    if (IsSystemColor(color)) {
        return GetSysColor(static_cast<int>(color & 0xFF));
    }
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

HBRUSH BackgroundBrush(const FormWindow& form) {
    if (IsSystemColor(form.color)) {
        return GetSysColorBrush(static_cast<int>(form.color & 0xFF));
    }
    return form.brush;
}

bool HandleChildMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND: {
            auto child = reinterpret_cast<HWND>(lParam);
            ControlRecord* native = RecordOf(child);
            if (!native || !native->onCommand) {
                return false;
            }
            auto onCommand = native->onCommand;  // the handler may replace the record's
            onCommand(HIWORD(wParam));
            result = 0;
            return true;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            ControlRecord* native = RecordOf(item->hwndItem);
            if (!native || !native->onDraw) {
                return false;
            }
            native->onDraw(*item);
            result = TRUE;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Labels, read-only edits, group boxes and radio buttons: the
            // control's text colour on the form's background.
            FormWindow* form = FormOf(hwnd);
            if (!form) {
                return false;
            }
            auto dc = reinterpret_cast<HDC>(wParam);
            auto child = reinterpret_cast<HWND>(lParam);
            ControlRecord* native = RecordOf(child);
            if (native && !native->control) {
                native = RecordOf(GetParent(child));  // a radio button: its group's colour
            }
            const TControl* control = native ? native->control : nullptr;
            SetTextColor(dc, ToColorRef(control ? control->FontColor() : clWindowText));
            SetBkColor(dc, ToColorRef(form->color));
            result = reinterpret_cast<LRESULT>(BackgroundBrush(*form));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kestrum::win32
