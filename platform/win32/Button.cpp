// TButton over a push button; the dialog keys of the message loop find the
// default button through the form's DM_GETDEFID (DM_SETDEFID chooses it), the
// default frame follows the focus, and Esc reaches the form as IDCANCEL, which
// runs its cancel button (Form.cpp).
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/FormWindow.h"

namespace kestrum {

using namespace win32;

TButton::TButton(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP)) {
    RecordOf(*this).onCommand = [this](UINT code) {
        if (code == BN_CLICKED) {
            Fire(OnClick);
        }
    };
}

std::string TButton::Caption() const {
    return WindowText(Hwnd(*this));
}

// The button control itself underlines the letter after "&" and answers Alt with it.
void TButton::SetCaption(const std::string& caption) {
    SetWindowTextUtf8(Hwnd(*this), caption);
}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    if (FormWindow* form = FormOf(Hwnd(*this))) {
        ShowDefaultFrame(*form, true);
    } else {
        SendMessageW(Hwnd(*this), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void TButton::SetCancel(bool isCancel) {
    cancel_ = isCancel;
}

void TButton::Click() {
    if (IsWindowEnabled(Hwnd(*this))) {
        Fire(OnClick);
    }
}

}  // namespace kestrum
