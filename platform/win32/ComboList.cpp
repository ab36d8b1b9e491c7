#include "platform/win32/ComboList.h"

#include "platform/win32/Dpi.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace kestrum::win32 {

namespace {

constexpr UINT_PTR kListSubclass = 1;
constexpr wchar_t kTipsProperty[] = L"KestrumEntryTips";
// Room the list leaves between an entry's text and its edges, and that a
// tooltip keeps from the monitor's edges, at 96 dpi.
constexpr int kTextMargin = 2;
constexpr int kScreenMargin = 4;

HWND ListOf(HWND box) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return SendMessageW(box, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) ? info.hwndList
                                                                                     : nullptr;
}

HFONT FontOf(HWND box) {
    return reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
}

std::wstring EntryText(HWND list, int index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) {
        return {};
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return extent.cx;
}

// The text in lines no wider than width, each broken after a backslash or a
// slash where the line holds one, else where the width ends: a tooltip
// breaks its text only at blanks, and a path has none.
std::wstring InLines(HWND window, HFONT font, const std::wstring& text, int width) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    std::wstring lines;
    size_t start = 0;
    while (start < text.size()) {
        int fit = 0;
        SIZE extent{};
        GetTextExtentExPointW(dc, text.c_str() + start, static_cast<int>(text.size() - start),
                              std::max(width, 1), &fit, nullptr, &extent);
        size_t end = start + static_cast<size_t>(std::max(fit, 1));
        if (end < text.size()) {
            const size_t slash = text.find_last_of(L"\\/", end - 1);
            if (slash != std::wstring::npos && slash >= start && slash + 1 < end) {
                end = slash + 1;
            } else if (IS_HIGH_SURROGATE(text[end - 1]) && end - 1 > start) {
                --end;  // a character outside the basic plane stays whole
            }
            lines += text.substr(start, end - start) + L"\r\n";
        } else {
            lines += text.substr(start);
        }
        start = end;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return lines;
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// What the list keeps of its tooltip: the entry that it shows, -1 for none.
struct EntryTip {
    HWND box = nullptr;
    HWND tips = nullptr;
    int shown = -1;
    bool leaveTracked = false;
};

TTTOOLINFOW ToolOf(HWND list) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = list;
    tool.uId = 1;
    return tool;
}

// Made with the first cut entry: a tracking tooltip, placed over the entry by
// the list rather than beside the pointer after a pause. It lies above the
// list, which is a topmost window, and lets the pointer through to it.
HWND MakeTooltip(EntryTip& tip, HWND list) {
    tip.tips = CreateWindowExW(
        WS_EX_TOPMOST | WS_EX_TRANSPARENT, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, GetAncestor(tip.box, GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!tip.tips) {
        return nullptr;  // no tooltip is worth a failure
    }
    TTTOOLINFOW tool = ToolOf(list);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tip.tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetPropW(tip.box, kTipsProperty, tip.tips);
    return tip.tips;
}

void Hide(EntryTip& tip, HWND list) {
    if (tip.shown >= 0 && tip.tips) {
        TTTOOLINFOW tool = ToolOf(list);
        SendMessageW(tip.tips, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
    tip.shown = -1;
}

// The entry's whole text over its place in the list, moved left where it
// would run off the monitor, in lines where it is wider than the monitor.
void Show(EntryTip& tip, HWND list, int index) {
    if (!tip.tips && !MakeTooltip(tip, list)) {
        return;
    }
    const UINT dpi = DpiOf(tip.box);
    const HFONT font = FontOf(tip.box);
    RECT work = WorkAreaOf(list);
    InflateRect(&work, -Scale(kScreenMargin, dpi), 0);
    RECT frame{};  // what the tooltip adds around its text
    SendMessageW(tip.tips, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&frame));
    const int width = (work.right - work.left) - (frame.right - frame.left);
    std::wstring text = InLines(list, font, EntryText(list, index), width);
    TTTOOLINFOW tool = ToolOf(list);
    tool.lpszText = text.data();
    SendMessageW(tip.tips, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(tip.tips, TTM_SETMAXTIPWIDTH, 0, width);
    SendMessageW(tip.tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    RECT place{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&place));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&place), 2);
    place.left += Scale(kTextMargin, dpi);
    SendMessageW(tip.tips, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&place));
    const auto size = static_cast<DWORD>(
        SendMessageW(tip.tips, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&tool)));
    const LONG left = std::max(work.left, std::min<LONG>(place.left, work.right - LOWORD(size)));
    SendMessageW(tip.tips, TTM_TRACKPOSITION, 0, MAKELPARAM(left, place.top));
    SendMessageW(tip.tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    tip.shown = index;
}

bool IsCut(HWND list, HFONT font, int index) {
    RECT client{};
    GetClientRect(list, &client);
    const int margins = 2 * Scale(kTextMargin, DpiOf(list));
    return TextWidth(list, font, EntryText(list, index)) + margins > client.right - client.left;
}

void Follow(EntryTip& tip, HWND list, LPARAM at) {
    if (!tip.leaveTracked) {
        TRACKMOUSEEVENT leave{};
        leave.cbSize = sizeof leave;
        leave.dwFlags = TME_LEAVE;
        leave.hwndTrack = list;
        tip.leaveTracked = TrackMouseEvent(&leave) != FALSE;
    }
    const auto hit = static_cast<DWORD>(SendMessageW(list, LB_ITEMFROMPOINT, 0, at));
    int index = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
    if (index >= 0 && !IsCut(list, FontOf(tip.box), index)) {
        index = -1;
    }
    if (index == tip.shown) {
        return;
    }
    Hide(tip, list);
    if (index >= 0) {
        Show(tip, list, index);
    }
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    auto& tip = *reinterpret_cast<EntryTip*>(data);
    switch (message) {
        case WM_MOUSEMOVE:
            Follow(tip, list, lParam);
            break;
        case WM_MOUSELEAVE:
            tip.leaveTracked = false;
            Hide(tip, list);
            break;
        case WM_WINDOWPOSCHANGED:
            if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) {
                Hide(tip, list);  // the list closed
            }
            break;
        case WM_NCDESTROY:
            if (tip.tips) {
                if (IsWindow(tip.tips)) {
                    DestroyWindow(tip.tips);
                }
                RemovePropW(tip.box, kTipsProperty);
            }
            RemoveWindowSubclass(list, ListProc, kListSubclass);
            delete &tip;
            break;
        default:
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void ShowCutEntriesWhole(HWND box) {
    if (HWND list = ListOf(box)) {
        SetWindowSubclass(list, ListProc, kListSubclass,
                          reinterpret_cast<DWORD_PTR>(new EntryTip{box}));
    }
}

// The list is never narrower than the box (the control sees to that), and
// never runs past the right edge of the box's monitor.
void WidenDroppedList(HWND box, int rows) {
    HWND list = ListOf(box);
    if (!list) {
        return;
    }
    const UINT dpi = DpiOf(box);
    const HFONT font = FontOf(box);
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        widest = std::max(widest, TextWidth(list, font, EntryText(list, i)));
    }
    RECT frame{0, 0, widest + 2 * Scale(kTextMargin, dpi), 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(list, GWL_EXSTYLE)));
    int width = frame.right - frame.left;
    if (count > rows) {
        width += MulDiv(GetSystemMetrics(SM_CXVSCROLL), static_cast<int>(dpi),
                        static_cast<int>(WindowDpi(nullptr)));
    }
    RECT placed{};
    GetWindowRect(box, &placed);
    const RECT work = WorkAreaOf(box);
    width = std::min<int>(width, work.right - placed.left);
    SendMessageW(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(width, 0)), 0);
}

HWND EntryTooltipOf(HWND box) {
    return static_cast<HWND>(GetPropW(box, kTipsProperty));
}

}  // namespace kestrum::win32
