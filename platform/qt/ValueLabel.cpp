// A selectable label holds one value: a double-click selects all of it (word
// selection would stop at the minus sign of a total or at the blank between
// the bytes of a preview), and its context menu copies it.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

#include "platform/qt/QtSupport.h"
#include "texts/Texts.h"

namespace kestrum {

namespace {

QString Value(const QLabel* label) {
    return ToQString(std::string(ValueText(FromQString(label->text()))));
}

void SelectValue(QLabel* label) {
    label->setSelection(0, static_cast<int>(Value(label).size()));
}

// Found again by its name: a class without the meta-object macro cannot be
// looked up by type, and this one needs no signals of its own.
constexpr char kFilterName[] = "kestrumValueLabelFilter";

class ValueLabelFilter : public QObject {
public:
    explicit ValueLabelFilter(QObject* parent) : QObject(parent) { setObjectName(kFilterName); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* label = static_cast<QLabel*>(target);
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                    return false;
                }
                label->setFocus(Qt::MouseFocusReason);
                SelectValue(label);
                // As X11 programs do, the value selected is also the primary
                // selection, which a middle click pastes.
                if (QApplication::clipboard()->supportsSelection()) {
                    QApplication::clipboard()->setText(Value(label), QClipboard::Selection);
                }
                return true;
            case QEvent::ContextMenu: {
                std::unique_ptr<QMenu> menu(MakeValueMenu(label));
                menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            default:
                return false;
        }
    }
};

}  // namespace

QMenu* MakeValueMenu(QLabel* label) {
    auto* menu = new QMenu(label);
    QAction* copy = menu->addAction(ToQString(msg::kMenuCopy));
    copy->setEnabled(!Value(label).isEmpty());
    QObject::connect(copy, &QAction::triggered, label, [label] {
        // With nothing marked, the whole value is what the user means.
        if (!label->hasSelectedText()) {
            SelectValue(label);
        }
        QApplication::clipboard()->setText(label->selectedText());
    });
    QAction* all = menu->addAction(ToQString(msg::kMenuSelectAll));
    all->setEnabled(!Value(label).isEmpty());
    QObject::connect(all, &QAction::triggered, label, [label] { SelectValue(label); });
    return menu;
}

void SetValueSelectable(QLabel* label, bool selectable) {
    // By mouse only: a keyboard caret would also put the label in the Tab chain.
    // Qt gives a selectable label click focus, so Ctrl+C copies the selection.
    label->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    QObject* filter = label->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly);
    if (selectable && !filter) {
        label->installEventFilter(new ValueLabelFilter(label));
    } else if (!selectable && filter) {
        delete filter;  // a deleted filter is removed from the label
    }
}

}  // namespace kestrum
