// Key events sent straight to the widget, which needs no window with the focus.
#include "tests/support/UserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace kestrum::test {

namespace {

void Send(TControl& control, int key, const QString& text) {
    auto* widget = static_cast<QWidget*>(control.NativeHandle());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

void TypeInto(TControl& control, const std::string& text) {
    for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
        const int key = c.isLetterOrNumber() ? c.toUpper().unicode() : Qt::Key_unknown;
        Send(control, key, QString(c));
    }
}

void PressKey(TControl& control, TKey key) {
    Send(control, key == TKey::Up ? Qt::Key_Up : Qt::Key_Down, QString());
}

}  // namespace kestrum::test
