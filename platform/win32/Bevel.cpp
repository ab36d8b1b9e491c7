// TBevel over an owner-drawn static control: an etched frame, or one etched
// line along the top edge, two pixels high whatever the bevel's height, so
// that it covers no control.
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"

namespace kestrum {

using namespace win32;

namespace {
constexpr LONG_PTR kTopLineFlag = 1;  // the window's user data: the shape
}  // namespace

TBevel::TBevel(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), L"STATIC", SS_OWNERDRAW)) {
    ControlRecord& record = RecordOf(*this);
    record.place = [this](UINT dpi) {
        HWND hwnd = Hwnd(*this);
        const ControlRecord& bounds = RecordOf(*this);
        const bool topLine = GetWindowLongPtrW(hwnd, GWLP_USERDATA) == kTopLineFlag;
        SetWindowPos(hwnd, nullptr, Scale(bounds.left, dpi), Scale(bounds.top, dpi),
                     Scale(bounds.width, dpi), topLine ? 2 : Scale(bounds.height, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    record.onDraw = [](const DRAWITEMSTRUCT& item) {
        RECT area = item.rcItem;
        const bool topLine = GetWindowLongPtrW(item.hwndItem, GWLP_USERDATA) == kTopLineFlag;
        DrawEdge(item.hDC, &area, EDGE_ETCHED, topLine ? BF_TOP : BF_RECT);
    };
}

void TBevel::SetShape(TBevelShape shape) {
    HWND hwnd = Hwnd(*this);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, shape == TBevelShape::bsTopLine ? kTopLineFlag : 0);
    Relayout(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace kestrum
