// TProgressBar over QProgressBar, without its percentage text (the Win32 bar
// has none either).
#include <QProgressBar>

#include "platform/qt/QtSupport.h"

namespace kestrum {

TProgressBar::TProgressBar(TWinControl* parent)
    : TControl(parent, new QProgressBar(ParentWidget(parent))) {
    static_cast<QProgressBar*>(NativeWidget(*this))->setTextVisible(false);
    Show();
}

void TProgressBar::Show() {
    auto* bar = static_cast<QProgressBar*>(NativeWidget(*this));
    bar->setRange(0, max_);
    bar->setValue(position_);
}

}  // namespace kestrum
