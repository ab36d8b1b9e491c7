// TEdit over QLineEdit.
#include <QLineEdit>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
QLineEdit* Widget(const TEdit& edit) {
    return static_cast<QLineEdit*>(NativeWidget(edit));
}
}  // namespace

TEdit::TEdit(TWinControl* parent) : TControl(parent, new QLineEdit(ParentWidget(parent))) {
    QLineEdit* edit = Widget(*this);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { Fire(OnChange); });
    ForwardFileDrops(edit);
}

std::string TEdit::Text() const {
    return FromQString(Widget(*this)->text());
}

void TEdit::SetText(const std::string& text) {
    Widget(*this)->setText(ToQString(text));
}

}  // namespace kestrum
