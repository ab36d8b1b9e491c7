// The six inputs kept in the settings store between runs.
#include <string>

#include "app/AppInfo.h"
#include "app/FormKestrum.h"
#include "platform/Registry.h"

namespace kestrum {

namespace {
const std::string kSettingsKey = "\\Software\\ORVELT\\Kestrum";

// The first line of each box; the store's detail (the file's new name, or
// why nothing can be saved) follows after an empty line.
const char* const kSetAsideText =
    "設定ファイルが壊れていたため、次のファイルに移しました。設定は初期値に戻ります。";
const char* const kCannotSaveText = "設定を保存できません。";
}  // namespace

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

// A reset or a lost save that goes untold looks like success; a store that
// works has nothing to tell.
void TFormKestrum::TellStoreNotices(bool toldElsewhere) {
    for (const TStoreNotice& notice : TakeStoreNotices()) {
        const bool setAside = notice.Kind == TStoreNotice::EKind::SetAside;
        bool& told = setAside ? ToldSetAside : ToldCannotSave;
        if (told) {
            continue;
        }
        told = true;
        if (setAside || !toldElsewhere) {
            ShowMessageBox(
                std::string(setAside ? kSetAsideText : kCannotSaveText) + "\n\n" + notice.Detail,
                AppName, MB_ICONWARNING);
        }
    }
}

// A failed save of the history reaches the application's exception display,
// which tells why; a box of its own would say it twice.
void TFormKestrum::AddToHistory() {
    try {
        HCBoxTgtFile->AddHistory();
    } catch (const ERegistryException&) {
        TellStoreNotices(true);
        throw;
    }
    TellStoreNotices();
}

}  // namespace kestrum
