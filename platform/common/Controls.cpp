// The parts of the controls and the form that need no toolkit: kept state,
// selection rules and which changes fire events.
#include <algorithm>

#include "platform/Forms.h"
#include "platform/common/Shared.h"

namespace kestrum {

// ---- TControl

TColor TControl::FontColor() const {
    return fontColor_;
}

// ---- TLabel

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_) {
        Refit();
    }
}

void TLabel::Refit() {
    const int width = Width(), height = Height();
    FitToText();
    if (Width() != width || Height() != height) {
        Fire(OnResize);
    }
}

// ---- TButton

bool TButton::Default() const {
    return default_;
}

// ---- TRadioGroup

int TRadioGroup::ItemCount() const {
    return static_cast<int>(items_.size());
}

void TRadioGroup::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    Arrange();
}

int TRadioGroup::ItemIndex() const {
    return index_;
}

void TRadioGroup::SetItemIndex(int index) {
    index = std::clamp(index, -1, ItemCount() - 1);
    if (index != index_) {
        CheckItem(index);
    }
}

void TRadioGroup::Selected(int index) {
    if (index == index_) {
        return;
    }
    index_ = index;
    Fire(OnClick);
}

int RadioRows(int count, int columns) {
    columns = std::max(1, columns);
    return count <= 0 ? 1 : (count + columns - 1) / columns;
}

GridCell RadioCell(int index, int count, int columns) {
    const int rows = RadioRows(count, columns);
    return {index / rows, index % rows};
}

// ---- TForm

void TForm::Show() {
    if (!Visible()) {
        ShowOnScreen();
        Fire(OnShow);
    }
}

void TForm::Hide() {
    if (Visible()) {
        HideFromScreen();
        Fire(OnHide);
    }
}

void TForm::Close() {
    Hide();
    if (Application->MainForm() == this) {
        Application->Terminate();
    }
}

void TForm::FireCreate() {
    Fire(OnCreate);
}

}  // namespace kestrum
