// TLabel over QLabel.
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>
#include <algorithm>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

QLabel* Widget(const TLabel& label) {
    return static_cast<QLabel*>(NativeWidget(label));
}

void SetPixelSize(QLabel* label, int pixels) {
    if (label->font().pixelSize() != pixels) {
        QFont font = label->font();
        font.setPixelSize(pixels);
        label->setFont(font);
    }
}

// Gives a label that shrinks to fit its full font back, the first time
// noting what that is.
void RestoreFullFont(QLabel* label) {
    const QVariant full = label->property(kFullPixelSizeProperty);
    if (full.isValid()) {
        SetPixelSize(label, full.toInt());
    } else {
        label->setProperty(kFullPixelSizeProperty, label->font().pixelSize());
    }
}

// Steps the font down until the label's text fits width, or the floor.
void ShrinkToWidth(QLabel* label, int width) {
    while (label->sizeHint().width() > width &&
           label->font().pixelSize() > TLabel::kSmallestFitHeight) {
        SetPixelSize(label, label->font().pixelSize() - 1);
    }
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
    label->setAccessibleName(accessibleName_.empty() ? label->text() : ToQString(accessibleName_));
    if (autoSize_) {
        Refit();
    }
}

void TLabel::FitToText() {
    QLabel* label = Widget(*this);
    label->ensurePolished();
    // Fonts given in points (none of ours) are left alone.
    const bool fits = fitWidth_ > 0 && label->font().pixelSize() > 0;
    if (fits) {
        RestoreFullFont(label);
    }
    // An empty label keeps the height of a line, as one with text has; a
    // shrunk one keeps that of its full font.
    const int height = std::max(label->sizeHint().height(), QFontMetrics(label->font()).height());
    if (fits) {
        ShrinkToWidth(label, fitWidth_);
    }
    label->resize(label->sizeHint().width(), height);
}

void TLabel::SetAccessibleName(const std::string& name) {
    accessibleName_ = name;
    QLabel* label = Widget(*this);
    label->setAccessibleName(name.empty() ? label->text() : ToQString(name));
}

void TLabel::SetFitWidth(int width) {
    fitWidth_ = std::max(0, width);
    Widget(*this)->setAlignment(Qt::AlignLeft | (fitWidth_ > 0 ? Qt::AlignBottom : Qt::AlignTop));
    if (autoSize_) {
        Refit();
    }
}

void TLabel::SetSelectable(bool selectable) {
    SetValueSelectable(Widget(*this), selectable);
}

}  // namespace kestrum
