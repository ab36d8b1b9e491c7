// TControl over QWidget: the lifetime of control and widget, geometry, names, colours.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "platform/Forms.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
constexpr char kControlProperty[] = "kestrumControl";
}

// ---- TControl

// What the Qt backend keeps for every control.
struct TControl::Peer {
    QMetaObject::Connection destroyed;
    bool boundToWidget = false;  // see BindLifetimeToWidget
    static Peer& Of(TControl& control) { return *control.peer_; }
};

TControl::TControl(TWinControl* parent, void* native)
    : TComponent(parent), native_(native), peer_(std::make_unique<Peer>()) {
    auto* widget = static_cast<QWidget*>(native);
    widget->setProperty(kControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    peer_->destroyed = QObject::connect(widget, &QObject::destroyed, [this] {
        // The widget went first (its foreign parent destroyed it).
        native_ = nullptr;
        QObject::disconnect(peer_->destroyed);
        if (peer_->boundToWidget) {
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
    QObject::disconnect(peer_->destroyed);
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
    // The control's address, which the widget keeps as a number in a property.
    return value.isValid() ? reinterpret_cast<TControl*>(  // NOLINT(performance-no-int-to-ptr)
                                 value.value<quintptr>())
                           : nullptr;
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

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    ApplyTabOrder(NativeWidget(*this)->window());
}

void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    NativeWidget(*this)->setToolTip(ToQString(hint));
}

void TControl::SetFontColor(TColor color) {
    fontColor_ = color;
    QWidget* widget = NativeWidget(*this);
    QPalette palette = widget->palette();
    const QPalette system = QGuiApplication::palette();
    const QColor qcolor = ToQColor(color);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // The disabled colour stays the system's, so that what a running sum
        // disables looks disabled, red labels included.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const bool own = color != clWindowText && group != QPalette::Disabled;
            palette.setColor(group, role, own ? qcolor : system.color(group, role));
        }
    }
    widget->setPalette(palette);
}

void TControl::SetFontBold(bool bold) {
    // Only the weight is set, so family and size still come from the form,
    // unless SetFontHeight gave the control a size of its own.
    QWidget* widget = NativeWidget(*this);
    QFont font;
    font.setBold(bold);
    if (widget->font().resolveMask() & QFont::SizeResolved) {
        font.setPixelSize(widget->font().pixelSize());
    }
    widget->setFont(font);
}

void TControl::SetFontHeight(int pixels) {
    QWidget* widget = NativeWidget(*this);
    QFont font = widget->font();
    font.setPixelSize(std::max(1, pixels));
    widget->setFont(font);
    // A label that shrinks to fit starts from this size from now on.
    widget->setProperty(kFullPixelSizeProperty, QVariant());
}

bool TControl::Enabled() const {
    return NativeWidget(*this)->isEnabled();
}
void TControl::SetEnabled(bool enabled) {
    NativeWidget(*this)->setEnabled(enabled);
}

bool TControl::Visible() const {
    return !NativeWidget(*this)->isHidden();
}

void TControl::SetVisible(bool visible) {
    NativeWidget(*this)->setVisible(visible);
}

bool TControl::Focused() const {
    QWidget* widget = NativeWidget(*this);
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// A group box hands the focus on to its checked button itself.
void TControl::SetFocus() {
    NativeWidget(*this)->setFocus(Qt::OtherFocusReason);
}

// ---- backend helpers

QWidget* NativeWidget(const TControl& control) {
    return static_cast<QWidget*>(control.NativeHandle());
}

void BindLifetimeToWidget(TControl* control) {
    TControl::Peer::Of(*control).boundToWidget = true;
}

QWidget* ParentWidget(TWinControl* parent) {
    return parent ? NativeWidget(*parent) : nullptr;
}

QColor ToQColor(TColor color) {
    if (IsSystemColor(color)) {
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

}  // namespace kestrum
