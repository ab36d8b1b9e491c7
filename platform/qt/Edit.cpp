// TEdit over QLineEdit.
#include <QLineEdit>

#include <limits>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
QLineEdit* Widget(const TEdit& edit) {
    return static_cast<QLineEdit*>(NativeWidget(edit));
}
}  // namespace

TEdit::TEdit(TWinControl* parent) : TControl(parent, new QLineEdit(ParentWidget(parent))) {
    QLineEdit* edit = Widget(*this);
    // The toolkit's default of 32767 characters would cut a stored text short;
    // a text comes back as it was, however long.
    edit->setMaxLength(std::numeric_limits<int>::max());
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
