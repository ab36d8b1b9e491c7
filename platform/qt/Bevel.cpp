// TBevel: an etched box, or one etched line along the top edge.
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

class BevelWidget : public QWidget {
public:
    using QWidget::QWidget;
    TBevelShape shape = TBevelShape::bsBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        const int w = width(), h = height();
        if (shape == TBevelShape::bsTopLine) {
            painter.setPen(dark);
            painter.drawLine(0, 0, w - 1, 0);
            painter.setPen(light);
            painter.drawLine(0, 1, w - 1, 1);
            return;
        }
        painter.setPen(dark);
        painter.drawRect(0, 0, w - 2, h - 2);
        painter.setPen(light);
        painter.drawRect(1, 1, w - 2, h - 2);
    }
};

}  // namespace

TBevel::TBevel(TWinControl* parent) : TControl(parent, new BevelWidget(ParentWidget(parent))) {
    // Only a line on the surface: clicks and drops go to what lies below.
    NativeWidget(*this)->setAttribute(Qt::WA_TransparentForMouseEvents);
    NativeWidget(*this)->lower();
}

void TBevel::SetShape(TBevelShape shape) {
    auto* widget = static_cast<BevelWidget*>(NativeWidget(*this));
    widget->shape = shape;
    widget->update();
}

}  // namespace kestrum
