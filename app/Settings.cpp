// The six inputs kept in the settings store between runs.
#include <string>

#include "app/FormKestrum.h"
#include "platform/Registry.h"

namespace kestrum {

namespace {
const std::string kSettingsKey = "\\Software\\ORVELT\\Kestrum";
}

// Stops at the first value that is missing or of the wrong type, leaving the
// controls not yet reached as they are (the first run keeps the design values).
void TFormKestrum::LoadSettings() {
    try {
        TRegistry registry;
        registry.OpenKey(kSettingsKey, true);
        HCBoxTgtFile->SetText(registry.ReadString("TgtFName"));
        RGroupEndian->SetItemIndex(registry.ReadInteger("Endian"));
        RGroupUnit->SetItemIndex(registry.ReadInteger("Unit"));
        RGroupSign->SetItemIndex(registry.ReadInteger("Sign"));
        EditBeginAddr->SetText(registry.ReadString("BeginAddr"));
        EditEndAddr->SetText(registry.ReadString("EndAddr"));
        registry.CloseKey();
    } catch (...) {
    }
}

// The addresses are stored as typed, invalid texts too; stops at the first
// failed write and keeps what was written before it.
void TFormKestrum::SaveSettings() {
    try {
        TRegistry registry;
        registry.OpenKey(kSettingsKey, true);
        registry.WriteString("TgtFName", HCBoxTgtFile->Text());
        registry.WriteInteger("Endian", RGroupEndian->ItemIndex());
        registry.WriteInteger("Unit", RGroupUnit->ItemIndex());
        registry.WriteInteger("Sign", RGroupSign->ItemIndex());
        registry.WriteString("BeginAddr", EditBeginAddr->Text());
        registry.WriteString("EndAddr", EditEndAddr->Text());
        registry.CloseKey();
    } catch (...) {
    }
}

}  // namespace kestrum
