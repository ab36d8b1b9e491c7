// TButton over QPushButton, and the Enter key that runs a form's default button.
#include <QPushButton>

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
