// TRadioGroup over a group box that holds its radio buttons, in columns.
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/MessageLoop.h"

#include <commctrl.h>

#include <algorithm>

namespace kestrum {

using namespace win32;

namespace {

// The group box hands its buttons' notifications on as the form does, and
// paints the form's background behind them: a group box erases nothing itself.
LRESULT CALLBACK GroupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    LRESULT result = 0;
    const bool handled = AtWindowEdge([&] {
        if (HandleChildMessage(hwnd, message, wParam, lParam, result)) {
            return true;
        }
        FormWindow* form = FormOf(hwnd);
        if (message != WM_ERASEBKGND || !form) {
            return false;
        }
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush(*form));
        result = TRUE;
        return true;
    });
    return handled ? result : DefSubclassProc(hwnd, message, wParam, lParam);
}

std::vector<HWND> Buttons(HWND box) {
    std::vector<HWND> buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        buttons.push_back(child);
    }
    return buttons;
}

int LineHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight;
}

}  // namespace

TRadioGroup::TRadioGroup(TWinControl* parent)
    : TWinControl(parent, CreateChild(ParentHwnd(parent), L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN,
                                      WS_EX_CONTROLPARENT)) {
    HWND box = Hwnd(*this);
    SetWindowSubclass(box, GroupProc, 1, 0);
    RecordOf(*this).place = [this](UINT dpi) {
        PlaceAtDesignBounds(Hwnd(*this), RecordOf(*this), dpi);
        Arrange();
    };
}

std::string TRadioGroup::Caption() const {
    return WindowText(Hwnd(*this));
}

void TRadioGroup::SetCaption(const std::string& caption) {
    SetWindowTextUtf8(Hwnd(*this), caption);
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    HWND box = Hwnd(*this);
    for (HWND button : Buttons(box)) {
        Detach(button);
        DestroyWindow(button);
    }
    items_ = items;
    for (int i = 0; i < ItemCount(); ++i) {
        // The first opens the group that the arrow keys move through.
        const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        HWND button = CreateChild(box, L"BUTTON", style);
        SetWindowTextUtf8(button, items_[static_cast<size_t>(i)]);
        auto* record = new ControlRecord;
        record->onCommand = [this, button, i](UINT code) {
            if (code == BN_CLICKED && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                Selected(i);
            }
        };
        Attach(button, record);
        ApplyFormFont(button);
        EnableWindow(button, IsWindowEnabled(box));
    }
    // The old selection may no longer exist; a new list starts with none.
    index_ = -1;
    Arrange();
}

// The cells of the grid lie below the caption, inside the frame.
void TRadioGroup::Arrange() {
    HWND box = Hwnd(*this);
    const std::vector<HWND> buttons = Buttons(box);
    const int count = static_cast<int>(buttons.size());
    if (count == 0) {
        return;
    }
    const UINT dpi = DpiOf(box);
    RECT client;
    GetClientRect(box, &client);
    const int rows = RadioRows(count, columns_);
    const int margin = Scale(8, dpi);
    const int top = LineHeight(box);
    const int bottom = Scale(3, dpi);
    const int columnWidth = std::max(0, static_cast<int>(client.right) - 2 * margin) / columns_;
    const int rowHeight = std::max(0, static_cast<int>(client.bottom) - top - bottom) / rows;
    for (int i = 0; i < count; ++i) {
        const GridCell cell = RadioCell(i, count, columns_);
        SetWindowPos(buttons[static_cast<size_t>(i)], nullptr, margin + cell.column * columnWidth,
                     top + cell.row * rowHeight, columnWidth, rowHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TRadioGroup::CheckItem(int index) {
    const std::vector<HWND> buttons = Buttons(Hwnd(*this));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SendMessageW(buttons[i], BM_SETCHECK,
                     static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (index < 0 && !buttons.empty()) {
        // Unchecking takes the Tab stop from every button; Tab must still reach the group.
        SetWindowLongPtrW(buttons.front(), GWL_STYLE,
                          GetWindowLongPtrW(buttons.front(), GWL_STYLE) | WS_TABSTOP);
    }
    Selected(index);
}

}  // namespace kestrum
