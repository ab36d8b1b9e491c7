// A push button with the keyboard focus shows a dotted frame inside its edge.
// The toolkit's own style marks a focused button with the same outline as the
// default button, so the focus on the default button could not be seen.
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

class FocusFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Like the style's own focus frame, only once the keyboard has moved the focus.
        if (element == CE_PushButton && (option->state & State_HasFocus) &&
            (option->state & State_KeyboardFocusChange)) {
            painter->save();
            painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(3, 3, -4, -4));
            painter->restore();
        }
    }
};

}  // namespace

void InstallFocusFrameStyle() {
    if (!dynamic_cast<FocusFrameStyle*>(QApplication::style())) {
        QApplication::setStyle(new FocusFrameStyle);  // over the style the toolkit chose
    }
}

}  // namespace kestrum
