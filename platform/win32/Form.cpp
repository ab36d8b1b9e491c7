// TForm over a top-level window: its class and window procedure, DPI changes,
// the end of the session, dropped files and the wait cursor.
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/MessageLoop.h"

#include <shellapi.h>

#include <cctype>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace kestrum {

using namespace win32;

struct TForm::State : FormWindow {
    std::mutex postedLock;  // Post may be called from any thread
    std::deque<std::function<void()>> posted;
};

namespace {

constexpr wchar_t kFormClass[] = L"KestrumForm";
constexpr wchar_t kFormProperty[] = L"Kestrum.Form";
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;  // Tab walks into radio groups
constexpr UINT kRunPosted = WM_APP + 1;              // TForm::Post queued a callback

FormWindow* FormRecord(HWND hwnd) {
    return hwnd ? static_cast<FormWindow*>(GetPropW(hwnd, kFormProperty)) : nullptr;
}

// The first enabled, visible button of the form that has the role: the default
// button (Enter) or the cancel button (Esc).
TButton* ButtonWithRole(HWND form, bool (TButton::*role)() const) {
    struct Search {
        bool (TButton::*role)() const;
        TButton* found = nullptr;
    } search{role};
    EnumChildWindows(
        form,
        [](HWND child, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            auto* button = dynamic_cast<TButton*>(TControl::FromNative(child));
            if (button && (button->*search.role)() && IsWindowEnabled(child) &&
                IsWindowVisible(child)) {
                search.found = button;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<TButton*> ButtonsOf(HWND form) {
    std::vector<TButton*> buttons;
    EnumChildWindows(
        form,
        [](HWND child, LPARAM data) -> BOOL {
            if (auto* button = dynamic_cast<TButton*>(TControl::FromNative(child))) {
                reinterpret_cast<std::vector<TButton*>*>(data)->push_back(button);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

std::vector<std::string> DroppedFiles(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        files.push_back(Narrow(name));
    }
    return files;
}

// The place asked for, unless the window would leave its monitor's work area
// there (a large scaling, a small screen): then just inside it.
void KeepInsideWorkArea(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    const ScreenRect fitted =
        FitIntoWorkArea({outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top},
                        {work.left, work.top, work.right - work.left, work.bottom - work.top});
    if (fitted.left != outer.left || fitted.top != outer.top) {
        SetWindowPos(window, nullptr, fitted.left, fitted.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void ApplyOuterBounds(FormWindow& form, UINT flags) {
    const SIZE outer =
        OuterSize(form.clientWidth, form.clientHeight, form.style, kFormExStyle, form.dpi);
    SetWindowPos(form.hwnd, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

bool HandleFormMessage(FormWindow& form, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) {
    if (HandleChildMessage(form.hwnd, message, wParam, lParam, result)) {
        return true;
    }
    result = 0;
    switch (message) {
        case WM_CLOSE:  // the close box, Alt+F4, the system menu
            form.form->Close();
            return true;
        case WM_QUERYENDSESSION:
            result = TRUE;
            return true;
        case WM_ENDSESSION:
            // The process ends once this returns: the form is hidden now, so
            // its OnHide stores what must survive.
            if (wParam) {
                form.form->Hide();
                RequestTermination();
            }
            return true;
        case WM_GETDPISCALEDSIZE:
            // The size for the new dpi is the design size scaled, not the
            // window's size stretched: the system places the window by it.
            if (form.clientWidth > 0 && form.clientHeight > 0) {
                *reinterpret_cast<SIZE*>(lParam) =
                    OuterSize(form.clientWidth, form.clientHeight, form.style, kFormExStyle,
                              static_cast<UINT>(wParam));
                result = TRUE;
            }
            return true;
        case WM_DPICHANGED: {
            form.dpi = HIWORD(wParam);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(form.hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            LayOutForm(form);
            return true;
        }
        case WM_COMMAND:  // from the dialog keys, not from a control
            if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
                if (TButton* button = ButtonWithRole(form.hwnd, &TButton::Cancel)) {
                    button->Click();
                }
                return true;
            }
            return false;
        case kRunPosted:
            if (form.runPosted) {
                form.runPosted();
            }
            return true;
        case DM_GETDEFID:
            if (TButton* button = ButtonWithRole(form.hwnd, &TButton::Default)) {
                result = MAKELRESULT(GetDlgCtrlID(Hwnd(*button)), DC_HASDEFID);
            }
            return true;
        case DM_SETDEFID: {
            // The button of that id becomes the default, the others stop being it.
            HWND chosen = GetDlgItem(form.hwnd, static_cast<int>(wParam));
            auto* button = dynamic_cast<TButton*>(TControl::FromNative(chosen));
            if (button) {
                for (TButton* other : ButtonsOf(form.hwnd)) {
                    other->SetDefault(other == button);
                }
            }
            result = button ? TRUE : FALSE;
            return true;
        }
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(form.hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, BackgroundBrush(form));
            result = TRUE;
            return true;
        }
        case WM_SETCURSOR:
            if (!form.waitCursor) {
                return false;
            }
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            result = TRUE;
            return true;
        case WM_ACTIVATE:
            // A plain window forgets its focused control when it is left.
            if (LOWORD(wParam) == WA_INACTIVE) {
                form.lastFocus = GetFocus();
            } else {
                if (form.lastFocus && IsChild(form.hwnd, form.lastFocus)) {
                    SetFocus(form.lastFocus);
                }
                Fire(form.form->OnActivate);
            }
            return true;
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            std::vector<std::string> files = DroppedFiles(drop);
            DragFinish(drop);
            if (!form.inputBlocked) {  // a drop is input too
                DeliverDroppedFiles(form.form, files);
            }
            return true;
        }
        default:
            return false;
    }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    const bool handled = AtWindowEdge([&] {
        FormWindow* form = FormRecord(hwnd);
        return form && HandleFormMessage(*form, message, wParam, lParam, result);
    });
    return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateFormWindow() {
    return Created(CreateWindowExW(kFormExStyle, FormWindowClass(), L"", WS_OVERLAPPEDWINDOW,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

}  // namespace

namespace win32 {

// As in any dialog: a push button with the focus shows the default frame, as
// Enter presses it; with the focus anywhere else the default button has it.
void ShowDefaultFrame(FormWindow& form, bool changed) {
    HWND focus = GetFocus();
    if (!changed && focus == form.framedFocus) {
        return;
    }
    form.framedFocus = focus;
    auto* focused = dynamic_cast<TButton*>(TControl::FromNative(focus));
    if (focused && GetAncestor(focus, GA_ROOT) != form.hwnd) {
        focused = nullptr;
    }
    TButton* framed = focused ? focused : ButtonWithRole(form.hwnd, &TButton::Default);
    for (TButton* button : ButtonsOf(form.hwnd)) {
        HWND hwnd = Hwnd(*button);
        const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
        const LONG_PTR wanted = button == framed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (type != wanted) {
            SendMessageW(hwnd, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
        }
    }
}

const wchar_t* FormWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = FormProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
        wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormClass;
        return RegisterClassExW(&wc);
    }();
    return atom ? kFormClass : nullptr;
}

FormWindow* FormOf(HWND hwnd) {
    return hwnd ? FormRecord(GetAncestor(hwnd, GA_ROOT)) : nullptr;
}

void LayOutForm(FormWindow& form) {
    FormFonts old{form.font, form.boldFont, {}};
    FormFonts fresh = MakeFormFonts(form);
    form.font = fresh.normal;
    form.boldFont = fresh.bold;
    form.chosenFamily = fresh.family;
    form.chosenCharset = fresh.charset;
    // Fonts first: a label that fits its text measures it in the new font.
    EnumChildWindows(
        form.hwnd,
        [](HWND child, LPARAM) -> BOOL {
            ApplyFormFont(child);
            return TRUE;
        },
        0);
    EnumChildWindows(
        form.hwnd,
        [](HWND child, LPARAM) -> BOOL {
            Relayout(child);
            return TRUE;
        },
        0);
    ReleaseFonts(old);
    if (form.clientWidth > 0 && form.clientHeight > 0) {
        ApplyOuterBounds(form, 0);
    }
    InvalidateRect(form.hwnd, nullptr, TRUE);
}

}  // namespace win32

TForm::TForm() : TWinControl(nullptr, CreateFormWindow()), state_(std::make_unique<State>()) {
    state_->form = this;
    state_->hwnd = Hwnd(*this);
    state_->dpi = WindowDpi(state_->hwnd);
    SetPropW(state_->hwnd, kFormProperty, static_cast<FormWindow*>(state_.get()));
    LayOutForm(*state_);
    DragAcceptFiles(state_->hwnd, TRUE);
    state_->runPosted = [state = state_.get()] {
        for (;;) {
            std::function<void()> callback;
            {
                const std::lock_guard lock(state->postedLock);
                if (state->posted.empty()) {
                    return;
                }
                callback = std::move(state->posted.front());
                state->posted.pop_front();
            }
            Fire(callback);
        }
    };
}

void TForm::Post(std::function<void()> callback) {
    {
        const std::lock_guard lock(state_->postedLock);
        state_->posted.push_back(std::move(callback));
    }
    PostMessageW(state_->hwnd, kRunPosted, 0, 0);
}

void TForm::SetInputBlocked(bool blocked) {
    state_->inputBlocked = blocked;
}

bool TForm::InputBlocked() const {
    return state_->inputBlocked;
}

void TForm::AddShortcut(char letter, bool withShift, TNotifyEvent handler) {
    const auto key = static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(letter)));
    state_->shortcuts.push_back({key, withShift, std::move(handler)});
}

TForm::~TForm() {
    SetCursor(TCursor::crDefault);
    // The controls go while the form's fonts and record are still there.
    DestroyComponents();
    RemovePropW(state_->hwnd, kFormProperty);
    FormFonts fonts{state_->font, state_->boldFont, {}};
    ReleaseFonts(fonts);
    if (state_->brush) {
        DeleteObject(state_->brush);
    }
}

std::string TForm::Caption() const {
    return WindowText(state_->hwnd);
}

void TForm::SetCaption(const std::string& caption) {
    SetWindowTextUtf8(state_->hwnd, caption);
}

void TForm::SetPosition(int left, int top) {
    SetWindowPos(state_->hwnd, nullptr, Scale(left, state_->dpi), Scale(top, state_->dpi), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetClientSize(int width, int height) {
    state_->clientWidth = width;
    state_->clientHeight = height;
    ApplyOuterBounds(*state_, 0);
}

int TForm::ClientWidth() const {
    RECT client;
    GetClientRect(state_->hwnd, &client);
    return Unscale(client.right - client.left, state_->dpi);
}

int TForm::ClientHeight() const {
    RECT client;
    GetClientRect(state_->hwnd, &client);
    return Unscale(client.bottom - client.top, state_->dpi);
}

void TForm::SetFixedSingleBorder() {
    state_->style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const LONG_PTR visible = GetWindowLongPtrW(state_->hwnd, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrW(state_->hwnd, GWL_STYLE, static_cast<LONG_PTR>(state_->style) | visible);
    if (state_->clientWidth > 0) {
        ApplyOuterBounds(*state_, SWP_FRAMECHANGED);
    } else {
        SetWindowPos(state_->hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void TForm::SetColor(TColor color) {
    state_->color = color;
    if (state_->brush) {
        DeleteObject(state_->brush);
        state_->brush = nullptr;
    }
    if (!IsSystemColor(color)) {
        state_->brush = CreateSolidBrush(ToColorRef(color));
    }
    InvalidateRect(state_->hwnd, nullptr, TRUE);
}

void TForm::SetFont(const std::string& family, int heightPixels) {
    state_->fontFamily = Widen(family);
    state_->fontHeight = heightPixels;
    LayOutForm(*state_);
}

void TForm::SetCursor(TCursor cursor) {
    const bool wait = cursor == TCursor::crHourGlass;
    if (wait == state_->waitCursor) {
        return;
    }
    state_->waitCursor = wait;
    // The pointer changes now, not only when the mouse next moves (the system
    // asks for the cursor with WM_SETCURSOR then).
    POINT at;
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    if (under && FormOf(under) == state_.get()) {
        if (wait) {
            ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        } else {
            SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        }
    }
}

bool TForm::Visible() const {
    return state_->visible;
}

void TForm::ShowOnScreen() {
    state_->visible = true;
    KeepInsideWorkArea(state_->hwnd);
    ShowWindow(state_->hwnd, SW_SHOW);
    if (HWND first = GetNextDlgTabItem(state_->hwnd, nullptr, FALSE)) {
        ::SetFocus(first);
    }
}

void TForm::HideFromScreen() {
    state_->visible = false;
    ShowWindow(state_->hwnd, SW_HIDE);
}

}  // namespace kestrum
