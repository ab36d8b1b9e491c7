// Events reach the program's handlers only through the exception display.
#include "platform/Forms.h"
#include "platform/common/Shared.h"

namespace kestrum {

void Fire(const TNotifyEvent& handler) {
    if (!handler) {
        return;
    }
    TNotifyEvent copy = handler;  // the handler may replace itself while it runs
    Application->HandleEvent(copy);
}

bool DeliverDroppedFiles(TForm* form, const std::vector<std::string>& files) {
    if (!form || files.empty()) {
        return false;
    }
    if (form->OnDropFiles) {
        auto handler = form->OnDropFiles;
        Application->HandleEvent([&] { handler(files); });
    }
    return true;
}

}  // namespace kestrum
