// TComponent and TControl over QWidget: ownership, geometry, names, colours.
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/Forms.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
constexpr char kControlProperty[] = "kestrumControl";
}

// ---- TComponent

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) {
        owner_->owned_.emplace_back(this);
    }
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        // Deleted directly rather than by the owner: leave the owner's list.
        auto& list = owner_->owned_;
        auto it =
            std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            it->release();
            list.erase(it);
        }
    }
}

void TComponent::SetName(const std::string& name) {
    name_ = name;
}

void TComponent::DestroyComponents() {
    while (!owned_.empty()) {
        std::unique_ptr<TComponent> last = std::move(owned_.back());
        owned_.pop_back();
        last.reset();
    }
}

// ---- TControl

struct TControl::Link {
    QMetaObject::Connection destroyed;
    bool boundToWidget = false;
};

TControl::TControl(TWinControl* parent, void* native)
    : TComponent(parent), native_(native), link_(std::make_unique<Link>()) {
    auto* widget = static_cast<QWidget*>(native);
    widget->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    link_->destroyed = QObject::connect(widget, &QObject::destroyed, [this] {
        // The widget went first (its foreign parent destroyed it).
        native_ = nullptr;
        QObject::disconnect(link_->destroyed);
        if (link_->boundToWidget) {
            delete this;
        }
    });
    if (widget->parentWidget() && widget->parentWidget()->isVisible()) {
        widget->show();
    }
}

TControl::~TControl() {
    // Children first, while this widget still holds theirs.
    DestroyComponents();
    QObject::disconnect(link_->destroyed);
    if (auto* widget = static_cast<QWidget*>(native_)) {
        native_ = nullptr;
        delete widget;
    }
}

TControl* TControl::FromNative(const void* native) {
    if (!native) {
        return nullptr;
    }
    QVariant value = static_cast<const QWidget*>(native)->property(kControlProperty);
    return value.isValid() ? reinterpret_cast<TControl*>(value.value<quintptr>()) : nullptr;
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    QWidget* widget = NativeWidget(*this);
    widget->setObjectName(ToQString(name));
    // An edit shows no caption of its own; its name is the best a screen reader gets.
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
        widget->setAccessibleName(ToQString(name));
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    NativeWidget(*this)->setGeometry(left, top, width, height);
}
int TControl::Left() const {
    return NativeWidget(*this)->x();
}
int TControl::Top() const {
    return NativeWidget(*this)->y();
}
int TControl::Width() const {
    return NativeWidget(*this)->width();
}
int TControl::Height() const {
    return NativeWidget(*this)->height();
}

// The window has a fixed size, so anchors and alignment never move anything.
void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
}
void TControl::SetAlign(TAlign align) {
    align_ = align;
}

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    ApplyTabOrder(NativeWidget(*this)->window());
}

void TControl::SetFontColor(TColor color) {
    fontColor_ = color;
    QWidget* widget = NativeWidget(*this);
    QPalette palette = widget->palette();
    QColor qcolor = ToQColor(color);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role,
                         color == clWindowText ? QGuiApplication::palette().color(role) : qcolor);
    }
    widget->setPalette(palette);
}

TColor TControl::FontColor() const {
    return fontColor_;
}

void TControl::SetFontBold(bool bold) {
    // Only the weight is set, so family and size still come from the form.
    QFont font;
    font.setBold(bold);
    NativeWidget(*this)->setFont(font);
}

bool TControl::Enabled() const {
    return NativeWidget(*this)->isEnabled();
}
void TControl::SetEnabled(bool enabled) {
    NativeWidget(*this)->setEnabled(enabled);
}

// ---- backend helpers

QWidget* NativeWidget(const TControl& control) {
    return static_cast<QWidget*>(control.NativeHandle());
}

void BindLifetimeToWidget(TControl* control) {
    control->link_->boundToWidget = true;
}

QWidget* ParentWidget(TWinControl* parent) {
    return parent ? NativeWidget(*parent) : nullptr;
}

QColor ToQColor(TColor color) {
    if (color & 0x80000000u) {
        switch (color) {
            case clBtnFace:
                return QGuiApplication::palette().color(QPalette::Button);
            case clWindowText:
            default:
                return QGuiApplication::palette().color(QPalette::WindowText);
        }
    }
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

void Fire(const TNotifyEvent& handler) {
    if (!handler) {
        return;
    }
    TNotifyEvent copy = handler;  // the handler may replace itself while it runs
    Application->HandleEvent(copy);
}

}  // namespace kestrum
