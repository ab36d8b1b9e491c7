// TControl over a window handle: ownership, geometry at 96
// dpi, colours and the bold font.
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrum {

using namespace win32;

// ---- TControl

// The record of a control lives with its window (see ControlRecord.h).
struct TControl::Peer {};

TControl::TControl(TWinControl* parent, void* native) : TComponent(parent), native_(native) {
    auto hwnd = static_cast<HWND>(native);
    auto* record = new ControlRecord;
    record->control = this;
    Attach(hwnd, record);
    ApplyFormFont(hwnd);
}

TControl::~TControl() {
    // Children first, while this window still holds theirs.
    DestroyComponents();
    if (auto hwnd = static_cast<HWND>(native_)) {
        native_ = nullptr;
        // Notifications sent while the window goes must not reach this control.
        Detach(hwnd);
        DestroyWindow(hwnd);
    }
}

TControl* TControl::FromNative(const void* native) {
    ControlRecord* record = RecordOf(static_cast<HWND>(const_cast<void*>(native)));
    return record ? record->control : nullptr;
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    ControlRecord& record = RecordOf(*this);
    record.left = left;
    record.top = top;
    record.width = width;
    record.height = height;
    Relayout(Hwnd(*this));
}
int TControl::Left() const {
    return RecordOf(*this).left;
}
int TControl::Top() const {
    return RecordOf(*this).top;
}
int TControl::Width() const {
    return RecordOf(*this).width;
}
int TControl::Height() const {
    return RecordOf(*this).height;
}

namespace {

// The label that names a control: on its row, ending left of it, the nearest.
TLabel* CaptionOf(const TControl& control, const std::vector<TControl*>& siblings) {
    TLabel* best = nullptr;
    for (TControl* sibling : siblings) {
        auto* label = dynamic_cast<TLabel*>(sibling);
        const bool onRow = label && label->Top() >= control.Top() - 4 &&
                           label->Top() < control.Top() + control.Height();
        if (!onRow || label->TabOrder() >= 0 ||
            label->Left() + label->Width() > control.Left() + 2) {
            continue;
        }
        if (!best || label->Left() + label->Width() > best->Left() + best->Width()) {
            best = label;
        }
    }
    return best;
}

}  // namespace

// The dialog keys visit the windows that take Tab in their z-order: the
// controls with a tab order go first, by that order, each right after the
// label that names it, which is where screen readers look for an edit's name.
void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    std::vector<TControl*> siblings;
    HWND parent = GetParent(Hwnd(*this));
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (TControl* control = FromNative(child)) {
            siblings.push_back(control);
        }
    }
    HWND after = HWND_TOP;
    auto placeNext = [&after](HWND hwnd) {
        SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = hwnd;
    };
    for (TControl* control : InTabOrder(siblings)) {
        if (TLabel* caption = CaptionOf(*control, siblings)) {
            placeNext(Hwnd(*caption));
        }
        placeNext(Hwnd(*control));
    }
}

// One tooltip window per form, made with the first hint; each control with a
// hint is a tool of its own, which the tooltip follows by subclassing it.
void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    HWND control = Hwnd(*this);
    HWND form = GetAncestor(control, GA_ROOT);
    constexpr wchar_t kTips[] = L"KestrumHints";
    auto tips = static_cast<HWND>(GetPropW(form, kTips));
    if (!tips) {
        if (hint.empty()) {
            return;
        }
        tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!tips) {
            return;  // no hint is worth a failure
        }
        SetPropW(form, kTips, tips);
        SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 600);  // a long text takes lines
    }
    std::wstring text = Widen(hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!hint.empty()) {
        // A plain static lets the pointer through to its parent; with
        // SS_NOTIFY it is the tool under the pointer.
        wchar_t kind[16] = {};
        GetClassNameW(control, kind, 16);
        if (lstrcmpiW(kind, L"STATIC") == 0) {
            SetWindowLongPtrW(control, GWL_STYLE,
                              GetWindowLongPtrW(control, GWL_STYLE) | SS_NOTIFY);
        }
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TControl::SetFontColor(TColor color) {
    fontColor_ = color;
    InvalidateRect(Hwnd(*this), nullptr, TRUE);
}

void TControl::SetFontBold(bool bold) {
    RecordOf(*this).bold = bold;
    ApplyFormFont(Hwnd(*this));
    Relayout(Hwnd(*this));  // a label that fits its text grows with the weight
}

void TControl::SetFontHeight(int pixels) {
    RecordOf(*this).fontHeight = std::max(1, pixels);
    ApplyFormFont(Hwnd(*this));
    Relayout(Hwnd(*this));
}

bool TControl::Enabled() const {
    return IsWindowEnabled(Hwnd(*this)) != FALSE;
}

void TControl::SetEnabled(bool enabled) {
    HWND hwnd = Hwnd(*this);
    const HWND focus = GetFocus();
    const bool hadFocus = !enabled && focus && (focus == hwnd || IsChild(hwnd, focus));
    EnableWindow(hwnd, enabled);
    // The parts of a control (the buttons of a radio group) follow it.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (RecordOf(child) && !RecordOf(child)->control) {
            EnableWindow(child, enabled);
        }
    }
    // Windows leaves no window with the focus then, and the keys go to the
    // form as system keys, which the dialog manager does not take: Esc would
    // no longer reach the cancel button. The focus moves on along the tab
    // order instead, as on the other backend.
    if (hadFocus) {
        const HWND form = GetAncestor(hwnd, GA_ROOT);
        const HWND next = GetNextDlgTabItem(form, hwnd, FALSE);
        ::SetFocus(next && next != hwnd && IsWindowEnabled(next) ? next : form);
    }
}

bool TControl::Visible() const {
    return (GetWindowLongW(Hwnd(*this), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetVisible(bool visible) {
    ShowWindow(Hwnd(*this), visible ? SW_SHOWNA : SW_HIDE);
}

bool TControl::Focused() const {
    HWND hwnd = Hwnd(*this);
    HWND focus = GetFocus();
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

// A radio group's focus goes to its checked button, the one Tab would reach.
void TControl::SetFocus() {
    HWND target = Hwnd(*this);
    for (HWND child = GetWindow(target, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (RecordOf(child) && !RecordOf(child)->control &&
            SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            target = child;
            break;
        }
    }
    ::SetFocus(target);
}

}  // namespace kestrum
