// TEdit over a single-line edit control.
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"

namespace kestrum {

using namespace win32;

TEdit::TEdit(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP,
                                   WS_EX_CLIENTEDGE)) {
    // The edit reports a change by the user and by WM_SETTEXT alike.
    RecordOf(*this).onCommand = [this](UINT code) {
        if (code == EN_CHANGE) {
            Fire(OnChange);
        }
    };
}

std::string TEdit::Text() const {
    return WindowText(Hwnd(*this));
}

void TEdit::SetText(const std::string& text) {
    if (text != Text()) {
        SetWindowTextUtf8(Hwnd(*this), text);
    }
}

}  // namespace kestrum
