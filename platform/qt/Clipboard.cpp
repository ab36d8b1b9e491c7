// The clipboard over QClipboard.
#include <QApplication>
#include <QClipboard>

#include "platform/Clipboard.h"
#include "platform/qt/QtNative.h"

namespace kestrum {

void SetClipboardText(const std::string& text) {
    if (QClipboard* clipboard = QApplication::clipboard()) {
        clipboard->setText(ToQString(text));
    }
}

}  // namespace kestrum
