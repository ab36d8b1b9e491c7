// TComboBox over a QComboBox, editable or list-only, with its item list as TStrings.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <string>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

// Rows of the drop-down list at the height asked for (0 keeps the style's).
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int height = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (height > 0) {
            size.setHeight(height);
        }
        return size;
    }
};

// Changing the list from code never changes what the box shows: the toolkit
// would otherwise select the first item added to an empty list, or clear the
// text together with the list. A list-only box shows only an item: when its
// chosen item goes, nothing is chosen.
class ComboBoxStrings : public TStrings {
public:
    explicit ComboBoxStrings(QComboBox* box) : box_(box) {}

    int Count() const override { return box_->count(); }
    std::string Get(int index) const override {
        CheckListIndex(index, Count());
        return FromQString(box_->itemText(index));
    }
    void Add(const std::string& s) override { Insert(Count(), s); }
    void Insert(int index, const std::string& s) override {
        CheckListIndex(index, Count() + 1);
        // An item the list cuts short shows whole when the pointer rests on it.
        KeepingText([&] {
            box_->insertItem(index, ToQString(s));
            box_->setItemData(index, ToQString(s), Qt::ToolTipRole);
        });
    }
    void Delete(int index) override {
        CheckListIndex(index, Count());
        KeepingText([&] { box_->removeItem(index); });
    }
    void Clear() override {
        KeepingText([&] { box_->clear(); });
    }

private:
    template <class Change>
    void KeepingText(Change change) {
        const QString text = box_->currentText();
        const QString selected =
            box_->currentIndex() >= 0 ? box_->itemText(box_->currentIndex()) : QString();
        const bool hadSelection = box_->currentIndex() >= 0 && selected == text;
        change();
        if (!hadSelection) {
            box_->setCurrentIndex(-1);
        }
        if (box_->currentText() == text) {
            return;
        }
        if (box_->isEditable()) {
            box_->setEditText(text);
        } else {
            box_->setCurrentIndex(-1);
        }
    }
    QComboBox* box_;
};

// Enter in the box runs the form's default button. The keyboard's keys reach
// the box itself (its edit field passes the focus on to it), and the box hands
// them to the edit by a direct call that no filter of the edit sees: so the key
// is taken at the box, and at the edit for keys sent to the edit directly.
class EnterKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            return false;
        }
        ClickDefaultButton(static_cast<QWidget*>(watched));
        return true;
    }
};

QComboBox* Box(const TComboBox& control) {
    return static_cast<QComboBox*>(NativeWidget(control));
}

QComboBox* MakeBox(TWinControl* parent, TComboBoxStyle style) {
    auto* box = new QComboBox(ParentWidget(parent));
    if (style == TComboBoxStyle::csDropDown) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);  // Enter must not add the text to the list
        box->setCompleter(nullptr);                 // what the user types stays as typed
    }
    box->setItemDelegate(new ItemHeightDelegate(box));
    return box;
}

}  // namespace

TComboBox::TComboBox(TWinControl* parent, TComboBoxStyle style)
    : TWinControl(parent, MakeBox(parent, style)),
      items_(std::make_unique<ComboBoxStrings>(Box(*this))),
      style_(style) {
    QComboBox* box = Box(*this);
    // Also the keys Up and Down and a typed first letter of a list-only box.
    QObject::connect(box, &QComboBox::activated, box, [this] { Fire(OnChange); });
    box->installEventFilter(new EnterKeyFilter(box));
    if (QLineEdit* edit = box->lineEdit()) {
        QObject::connect(edit, &QLineEdit::textEdited, box, [this] { Fire(OnChange); });
        edit->installEventFilter(new EnterKeyFilter(edit));
        ForwardFileDrops(edit);
    }
}

TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() {
    return *items_;
}

std::string TComboBox::Text() const {
    return FromQString(Box(*this)->currentText());
}

void TComboBox::SetText(const std::string& text) {
    QComboBox* box = Box(*this);
    if (box->isEditable()) {
        box->setEditText(ToQString(text));
    } else {
        box->setCurrentIndex(box->findText(ToQString(text)));
    }
}

int TComboBox::ItemIndex() const {
    QComboBox* box = Box(*this);
    int index = box->currentIndex();
    // Once the user has typed over the selected item, nothing is selected.
    return index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
}

void TComboBox::SetItemIndex(int index) {
    QComboBox* box = Box(*this);
    if (index < 0 || index >= box->count()) {
        box->setCurrentIndex(-1);
        if (box->isEditable()) {
            box->setEditText(QString());
        }
        return;
    }
    box->setCurrentIndex(index);
    if (box->isEditable()) {
        box->setEditText(box->itemText(index));  // also when the user had typed over it
    }
}

int TComboBox::ItemHeight() const {
    return itemHeight_ > 0 ? itemHeight_ : Box(*this)->fontMetrics().height();
}

void TComboBox::SetItemHeight(int height) {
    itemHeight_ = height;
    QComboBox* box = Box(*this);
    if (auto* delegate = dynamic_cast<ItemHeightDelegate*>(box->itemDelegate())) {
        delegate->height = height;
    }
}

}  // namespace kestrum
