// The modal message box: the icon, the text with the program's own line
// breaks, one OK button. A dialog of its own rather than QMessageBox, which
// breaks Japanese between any two characters once the text is wider than half
// the screen or 500 pixels, and lays itself out again whenever asked.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Forms.h"
#include "platform/common/Backend.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

QStyle::StandardPixmap IconFor(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return QStyle::SP_MessageBoxCritical;
        case MB_ICONWARNING:
            return QStyle::SP_MessageBoxWarning;
        default:
            return QStyle::SP_MessageBoxInformation;
    }
}

// Forty Japanese characters make a line, fewer on a narrow screen.
int LineWidthLimit(const QWidget& box) {
    const QFontMetrics metrics = box.fontMetrics();
    int limit = 40 * metrics.horizontalAdvance(QChar(0x3042));
    if (const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen()) {
        limit = std::min(limit, screen->availableGeometry().width() * 3 / 5);
    }
    return limit;
}

}  // namespace

namespace backend {

int ShowMessageBox(const std::string& text, const std::string& caption, int flags, TForm* owner) {
    QDialog box(owner ? NativeWidget(*owner) : nullptr);
    box.setObjectName("MessageBox");
    box.setWindowTitle(ToQString(caption));
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.ensurePolished();

    auto* icon = new QLabel(&box);
    if (flags & 0xF0) {
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        icon->setPixmap(box.style()->standardIcon(IconFor(flags), nullptr, &box).pixmap(size));
    }
    const QFontMetrics metrics = box.fontMetrics();
    const std::string shown = BreakMessageLines(
        text,
        [&metrics](std::string_view c) {
            return metrics.horizontalAdvance(
                QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size())));
        },
        LineWidthLimit(box));
    auto* label = new QLabel(ToQString(shown), &box);
    label->setObjectName("MessageText");
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);  // to copy a message
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto* layout = new QGridLayout(&box);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // neither resizable nor maximizable
    layout->setHorizontalSpacing(16);
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    layout->addWidget(label, 0, 1, Qt::AlignVCenter);
    layout->addWidget(buttons, 1, 0, 1, 2);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
    return IDOK;
}

}  // namespace backend
}  // namespace kestrum
