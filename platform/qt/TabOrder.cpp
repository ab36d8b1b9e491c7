// The Qt focus chain of a window, in the order of its controls' TabOrder.
#include <QWidget>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

bool TakesTabFocus(const QWidget* widget) {
    const QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
    return (target->focusPolicy() & Qt::TabFocus) != 0;
}

// Controls with a tab order, by that order, then each one's own focusable
// parts (the buttons of a radio group) in their order.
void CollectChain(QWidget* parent, std::vector<QWidget*>& chain) {
    std::vector<TControl*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        children.push_back(TControl::FromNative(child));
    }
    for (TControl* control : InTabOrder(children)) {
        QWidget* widget = NativeWidget(*control);
        if (TakesTabFocus(widget)) {
            chain.push_back(widget);
            continue;
        }
        for (QWidget* part : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (TControl::FromNative(part) == nullptr && TakesTabFocus(part)) {
                chain.push_back(part);
            }
        }
        CollectChain(widget, chain);
    }
}

}  // namespace

void ApplyTabOrder(QWidget* window) {
    std::vector<QWidget*> chain;
    CollectChain(window, chain);
    for (size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

}  // namespace kestrum
