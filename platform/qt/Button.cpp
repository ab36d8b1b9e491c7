// TButton over QPushButton, and the Enter key that runs a form's default button.
#include <QPushButton>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
QPushButton* Widget(const TButton& button) {
    return static_cast<QPushButton*>(NativeWidget(button));
}

// "&S・合計" reads as "S・合計"; "&&" is a literal "&".
QString WithoutAccelerator(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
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
    button->setAccessibleName(WithoutAccelerator(button->text()));
}

void TButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    Widget(*this)->setDefault(isDefault);
}

bool TButton::Default() const {
    return default_;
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
