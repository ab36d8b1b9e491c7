// TLabel over QLabel.
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>
#include <algorithm>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

// A shrunk label remembers the pixel size of its full font here.
constexpr char kFullPixelSize[] = "kestrumFullPixelSize";
// Below this a shrunk caption would no longer be legible.
constexpr int kSmallestPixelSize = 7;

QLabel* Widget(const TLabel& label) {
    return static_cast<QLabel*>(NativeWidget(label));
}

// The largest pixel size, up to that of font, at which text fits width.
int FittingPixelSize(QFont font, const QString& text, int width) {
    int pixels = font.pixelSize();
    while (pixels > kSmallestPixelSize) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) {
            break;
        }
        --pixels;
    }
    return pixels;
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
        FitToText();
    }
}

void TLabel::FitToText() {
    QLabel* label = Widget(*this);
    label->ensurePolished();
    QFont font = label->font();
    if (fitWidth_ > 0 && font.pixelSize() > 0) {
        const QVariant full = label->property(kFullPixelSize);
        if (full.isValid()) {
            font.setPixelSize(full.toInt());  // undo the shrink of an earlier caption
        } else {
            label->setProperty(kFullPixelSize, font.pixelSize());
        }
    }
    // An empty label keeps the height of a line, as one with text has; a
    // shrunk one keeps that of its full font.
    const int lineHeight = QFontMetrics(font).height();
    if (fitWidth_ > 0 && font.pixelSize() > 0) {
        font.setPixelSize(FittingPixelSize(font, label->text(), fitWidth_));
        label->setFont(font);
    }
    QSize hint = label->sizeHint();
    label->resize(hint.width(), std::max(hint.height(), lineHeight));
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
        FitToText();
    }
}

void TLabel::SetSelectable(bool selectable) {
    // By mouse only: a keyboard caret would also put the label in the Tab chain.
    // Qt gives a selectable label click focus, so Ctrl+C copies the selection.
    Widget(*this)->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse
                                                      : Qt::NoTextInteraction);
}

}  // namespace kestrum
