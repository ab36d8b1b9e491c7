// TComboBox over a drop-down combo box, editable (CBS_DROPDOWN) or list-only
// (CBS_DROPDOWNLIST, which the control takes only when it is made), with its
// item list as TStrings; its open list shows every entry whole (ComboList.cpp).
#include "platform/common/Shared.h"
#include "platform/win32/ComboList.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"

#include <algorithm>
#include <string>

namespace kestrum {

using namespace win32;

namespace {

constexpr int kDroppedRows = 8;  // rows of the list when it is open

std::string ItemText(HWND box, int index) {
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return {};
    }
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return Narrow(text);
}

int Selection(HWND box) {
    return static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
}

bool ListOnly(HWND box) {
    return (GetWindowLongW(box, GWL_STYLE) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
}

DWORD StyleBits(TComboBoxStyle style) {
    const DWORD common = WS_VSCROLL | WS_TABSTOP;
    return style == TComboBoxStyle::csDropDownList ? CBS_DROPDOWNLIST | common
                                                   : CBS_DROPDOWN | CBS_AUTOHSCROLL | common;
}

// Changing the list from code never changes what the box shows: the control
// empties its edit field on CB_RESETCONTENT and may drop the selection. A
// list-only box shows only an item: when its chosen item goes, nothing is chosen.
class ComboBoxStrings : public TStrings {
public:
    explicit ComboBoxStrings(HWND box) : box_(box) {}

    int Count() const override { return static_cast<int>(SendMessageW(box_, CB_GETCOUNT, 0, 0)); }
    std::string Get(int index) const override {
        CheckListIndex(index, Count());
        return ItemText(box_, index);
    }
    void Add(const std::string& s) override { Insert(Count(), s); }
    void Insert(int index, const std::string& s) override {
        CheckListIndex(index, Count() + 1);
        const std::wstring text = Widen(s);
        KeepingText([&] {
            SendMessageW(box_, CB_INSERTSTRING, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text.c_str()));
        });
    }
    void Delete(int index) override {
        CheckListIndex(index, Count());
        KeepingText([&] { SendMessageW(box_, CB_DELETESTRING, static_cast<WPARAM>(index), 0); });
    }
    void Clear() override {
        KeepingText([&] { SendMessageW(box_, CB_RESETCONTENT, 0, 0); });
    }

private:
    template <class Change>
    void KeepingText(Change change) {
        const std::string text = WindowText(box_);
        const int selected = Selection(box_);
        const bool hadSelection = selected >= 0 && ItemText(box_, selected) == text;
        change();
        if (!hadSelection && Selection(box_) >= 0) {
            SendMessageW(box_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
        if (ListOnly(box_)) {
            const int now = Selection(box_);
            if (now >= 0 && ItemText(box_, now) != text) {
                SendMessageW(box_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            }
        } else if (WindowText(box_) != text) {
            SetWindowTextUtf8(box_, text);  // a combo box's WM_SETTEXT sends no change
        }
    }
    HWND box_;
};

}  // namespace

TComboBox::TComboBox(TWinControl* parent, TComboBoxStyle style)
    : TWinControl(parent, CreateChild(ParentHwnd(parent), L"COMBOBOX", StyleBits(style))),
      items_(std::make_unique<ComboBoxStrings>(Hwnd(*this))),
      style_(style) {
    ControlRecord& record = RecordOf(*this);
    record.onCommand = [this](UINT code) {
        if (code == CBN_EDITCHANGE) {
            Fire(OnChange);
        } else if (code == CBN_SELCHANGE) {
            // The edit field shows the picked entry only after this
            // notification; the handler must already read it as the text.
            HWND box = Hwnd(*this);
            const int picked = Selection(box);
            if (picked >= 0 && style_ == TComboBoxStyle::csDropDown) {
                SetWindowTextUtf8(box, ItemText(box, picked));
            }
            Fire(OnChange);
        } else if (code == CBN_DROPDOWN) {
            WidenDroppedList(Hwnd(*this), kDroppedRows);
        }
    };
    ShowCutEntriesWhole(Hwnd(*this));
    // The height given to a drop-down combo box is that of the open list;
    // the closed box takes its height from the font.
    record.place = [this](UINT dpi) {
        const ControlRecord& bounds = RecordOf(*this);
        const int rows = std::max(ItemHeight(), 1) * kDroppedRows;
        SetWindowPos(Hwnd(*this), nullptr, Scale(bounds.left, dpi), Scale(bounds.top, dpi),
                     Scale(bounds.width, dpi), Scale(bounds.height + rows, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (itemHeight_ > 0) {
            SendMessageW(Hwnd(*this), CB_SETITEMHEIGHT, 0, Scale(itemHeight_, dpi));
        }
    };
}

TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() {
    return *items_;
}

std::string TComboBox::Text() const {
    HWND box = Hwnd(*this);
    if (style_ == TComboBoxStyle::csDropDownList) {
        const int index = Selection(box);
        return index >= 0 ? ItemText(box, index) : std::string();
    }
    return WindowText(box);
}

void TComboBox::SetText(const std::string& text) {
    HWND box = Hwnd(*this);
    if (style_ == TComboBoxStyle::csDropDown) {
        SetWindowTextUtf8(box, text);
        return;
    }
    // CB_FINDSTRINGEXACT ignores case: the item must match exactly.
    int found = -1;
    for (int i = 0, count = items_->Count(); i < count && found < 0; ++i) {
        if (ItemText(box, i) == text) {
            found = i;
        }
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

int TComboBox::ItemIndex() const {
    HWND box = Hwnd(*this);
    const int index = Selection(box);
    // Once the user has typed over the selected item, nothing is selected.
    return index >= 0 && ItemText(box, index) == Text() ? index : -1;
}

// Out of range selects nothing and empties the field, as CB_SETCURSEL with -1 does.
void TComboBox::SetItemIndex(int index) {
    HWND box = Hwnd(*this);
    const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    if (index < 0 || index >= count) {
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (style_ == TComboBoxStyle::csDropDown) {
            SetWindowTextW(box, L"");
        }
        return;
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (style_ == TComboBoxStyle::csDropDown) {
        SetWindowTextUtf8(box, ItemText(box, index));  // also when the user had typed over it
    }
}

int TComboBox::ItemHeight() const {
    if (itemHeight_ > 0) {
        return itemHeight_;
    }
    HWND box = Hwnd(*this);
    const auto height = static_cast<int>(SendMessageW(box, CB_GETITEMHEIGHT, 0, 0));
    return Unscale(height, DpiOf(box));
}

void TComboBox::SetItemHeight(int height) {
    itemHeight_ = height;
    Relayout(Hwnd(*this));
}

}  // namespace kestrum
