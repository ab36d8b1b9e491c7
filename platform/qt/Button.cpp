// TButton over QPushButton, the Enter key that runs a form's default button and
// the Esc key that runs its cancel button.
#include <QPushButton>
#include <QShortcut>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
QPushButton* Widget(const TButton& button) {
    return static_cast<QPushButton*>(NativeWidget(button));
}

}  // namespace

TButton::TButton(TWinControl* parent) : TControl(parent, new QPushButton(ParentWidget(parent))) {
    QPushButton* button = Widget(*this);
    button->setAutoDefault(false);  // only the one marked default answers Enter
    QObject::connect(button, &QPushButton::clicked, button, [this] { Fire(OnClick); });
}

std::string TButton::Caption() const {
    return FromQString(Widget(*this)->text());
}

void TButton::SetCaption(const std::string& caption) {
    QPushButton* button = Widget(*this);
    button->setText(ToQString(caption));  // Qt reads "&" as the Alt shortcut too
    button->setAccessibleName(ToQString(WithoutAccelerator(caption)));
}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    Widget(*this)->setDefault(isDefault);
}

void TButton::SetCancel(bool isCancel) {
    cancel_ = isCancel;
    QPushButton* button = Widget(*this);
    // The shortcut belongs to the button and answers Esc in the button's window.
    delete button->findChild<QShortcut*>("kestrumCancel", Qt::FindDirectChildrenOnly);
    if (!isCancel) {
        return;
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), button);
    escape->setObjectName("kestrumCancel");
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, button, [this, button] {
        if (button->isEnabled() && button->isVisibleTo(button->window())) {
            Click();
        }
    });
}

void TButton::Click() {
    Widget(*this)->click();
}

void ClickDefaultButton(QWidget* from) {
    QWidget* window = from->window();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        auto* control = dynamic_cast<TButton*>(TControl::FromNative(button));
        if (control && control->Default() && button->isEnabled() && button->isVisibleTo(window)) {
            control->Click();
            return;
        }
    }
}

}  // namespace kestrum
