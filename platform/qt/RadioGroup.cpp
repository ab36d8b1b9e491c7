// TRadioGroup over a QGroupBox of radio buttons.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

QGroupBox* Box(const TRadioGroup& group) {
    return static_cast<QGroupBox*>(NativeWidget(group));
}
QButtonGroup* Buttons(const TRadioGroup& group) {
    return Box(group)->findChild<QButtonGroup*>();
}

}  // namespace

TRadioGroup::TRadioGroup(TWinControl* parent)
    : TWinControl(parent, new QGroupBox(ParentWidget(parent))) {
    QGroupBox* box = Box(*this);
    auto* buttons = new QButtonGroup(box);
    QObject::connect(buttons, &QButtonGroup::idToggled, box, [this](int id, bool checked) {
        if (checked) {
            Selected(id);
        }
    });
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(8, 0, 8, 2);
    layout->setSpacing(0);
}

std::string TRadioGroup::Caption() const {
    return FromQString(Box(*this)->title());
}

void TRadioGroup::SetCaption(const std::string& caption) {
    QGroupBox* box = Box(*this);
    box->setTitle(ToQString(caption));
    box->setAccessibleName(box->title());
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    QButtonGroup* buttons = Buttons(*this);
    for (QAbstractButton* button : buttons->buttons()) {
        buttons->removeButton(button);
        delete button;
    }
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        auto* button = new QRadioButton(ToQString(items_[i]), Box(*this));
        buttons->addButton(button, i);
    }
    // The old selection may no longer exist; a new list starts with none.
    index_ = -1;
    Arrange();
}

void TRadioGroup::Arrange() {
    auto* layout = static_cast<QGridLayout*>(Box(*this)->layout());
    QButtonGroup* buttons = Buttons(*this);
    const int count = ItemCount();
    const int rows = RadioRows(count, columns_);
    for (int i = 0; i < count; ++i) {
        QAbstractButton* button = buttons->button(i);
        const GridCell cell = RadioCell(i, count, columns_);
        layout->removeWidget(button);
        layout->addWidget(button, cell.row, cell.column);
    }
    for (int c = 0; c < columns_; ++c) {
        layout->setColumnStretch(c, 1);
    }
    for (int r = 0; r < rows; ++r) {
        layout->setRowStretch(r, 1);
    }
}

void TRadioGroup::CheckItem(int index) {
    QButtonGroup* buttons = Buttons(*this);
    if (index < 0) {
        // An exclusive group cannot uncheck its last button.
        buttons->setExclusive(false);
        if (QAbstractButton* checked = buttons->checkedButton()) {
            checked->setChecked(false);
        }
        buttons->setExclusive(true);
        Selected(-1);
        return;
    }
    buttons->button(index)->setChecked(true);  // reaches Selected through the toggle
}

}  // namespace kestrum
