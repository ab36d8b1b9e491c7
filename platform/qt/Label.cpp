// TLabel over QLabel.
#include <QFontMetrics>
#include <QLabel>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
QLabel* Widget(const TLabel& label) {
    return static_cast<QLabel*>(NativeWidget(label));
}
}  // namespace

TLabel::TLabel(TWinControl* parent) : TControl(parent, new QLabel(ParentWidget(parent))) {
    QLabel* label = Widget(*this);
    label->setTextFormat(Qt::PlainText);  // a file name is never markup
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const {
    return FromQString(Widget(*this)->text());
}

void TLabel::SetCaption(const std::string& caption) {
    QLabel* label = Widget(*this);
    label->setText(ToQString(caption));
    label->setAccessibleName(label->text());
    if (autoSize_) {
        FitToText();
    }
}

void TLabel::FitToText() {
    QLabel* label = Widget(*this);
    label->ensurePolished();
    // An empty label keeps the height of a line, as one with text has.
    QFontMetrics metrics(label->font());
    QSize hint = label->sizeHint();
    label->resize(hint.width(), std::max(hint.height(), metrics.height()));
}

void TLabel::SetSelectable(bool selectable) {
    // By mouse only: a keyboard caret would also put the label in the Tab chain.
    // Qt gives a selectable label click focus, so Ctrl+C copies the selection.
    Widget(*this)->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse
                                                      : Qt::NoTextInteraction);
}

}  // namespace kestrum
