// TEdit over a single-line edit control.
#include "platform/common/Shared.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"

namespace kestrum {

using namespace win32;

namespace {

// The height of a closed list-only combo box in this font, which the system
// derives from the font and not from the bounds given: a probe box, never shown.
int ComboBoxHeight(HWND parent, HFONT font) {
    HWND probe = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                                 parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!probe) {
        return 0;
    }
    SendMessageW(probe, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT rect{};
    GetWindowRect(probe, &rect);
    DestroyWindow(probe);
    return rect.bottom - rect.top;
}

}  // namespace

TEdit::TEdit(TWinControl* parent)
    : TControl(parent, CreateChild(ParentHwnd(parent), L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP,
                                   WS_EX_CLIENTEDGE)) {
    // The edit reports a change by the user and by WM_SETTEXT alike.
    RecordOf(*this).onCommand = [this](UINT code) {
        if (code == EN_CHANGE) {
            Fire(OnChange);
        }
    };
    // An edit in a font of its own sits beside a combo box in that font (the
    // fill byte beside the reading): it takes the box's height, so that the
    // two line up at every dpi. The form's edits keep their design height.
    RecordOf(*this).place = [this](UINT dpi) {
        HWND edit = Hwnd(*this);
        const ControlRecord& bounds = RecordOf(*this);
        int height = Scale(bounds.height, dpi);
        if (bounds.fontHeight > 0) {
            const auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
            const int boxHeight = ComboBoxHeight(GetParent(edit), font);
            height = boxHeight > 0 ? boxHeight : height;
        }
        SetWindowPos(edit, nullptr, Scale(bounds.left, dpi), Scale(bounds.top, dpi),
                     Scale(bounds.width, dpi), height, SWP_NOZORDER | SWP_NOACTIVATE);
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
