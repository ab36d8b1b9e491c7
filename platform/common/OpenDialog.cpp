// TOpenDialog: the file name it keeps and the hook that replaces it in tests.
#include "platform/Dialogs.h"
#include "platform/common/Backend.h"

namespace kestrum {

namespace {
TOpenDialog::ExecuteHook& Hook() {
    static TOpenDialog::ExecuteHook hook;
    return hook;
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

std::string TOpenDialog::FileName() const {
    return fileName_;
}
void TOpenDialog::SetFileName(const std::string& fileName) {
    fileName_ = fileName;
}

bool TOpenDialog::Execute() {
    std::string name = fileName_;
    const bool chosen = Hook() ? Hook()(name) : backend::ExecuteOpenDialog(name);
    if (chosen) {
        fileName_ = name;
    }
    return chosen;
}

void TOpenDialog::SetExecuteHook(ExecuteHook hook) {
    Hook() = std::move(hook);
}

}  // namespace kestrum
