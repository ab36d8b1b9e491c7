// The six inputs kept in the settings store between runs, set into the
// controls and read from them.
#include "app/FormKestrum.h"
#include "core/StoredInputs.h"

namespace kestrum {

// The controls not reached by the load keep their values; each control that
// is set fires its change event, as a user's change would.
void TFormKestrum::LoadSettings() {
    const TStoredInputs stored = LoadStoredInputs(kSettingsKey);
    LoadedFileText = stored.FileText;
    if (stored.FileText) {
        HCBoxTgtFile->SetText(*stored.FileText);
    }
    if (stored.EndianIndex) {
        RGroupEndian->SetItemIndex(*stored.EndianIndex);
    }
    if (stored.UnitIndex) {
        RGroupUnit->SetItemIndex(*stored.UnitIndex);
    }
    if (stored.SignIndex) {
        RGroupSign->SetItemIndex(*stored.SignIndex);
    }
    if (stored.BeginText) {
        EditBeginAddr->SetText(*stored.BeginText);
    }
    if (stored.EndText) {
        EditEndAddr->SetText(*stored.EndText);
    }
    SetReadingIndex(stored.ReadingIndex);
    EditFill->SetText(stored.FillText);
    SetCrcInputs(stored.CrcName, stored.CheckForm, stored.CheckAddrText);
    Core.NoteIgnoredValues(stored.Ignored);
}

void TFormKestrum::SaveSettings() {
    TWindowInputs inputs = ReadInputs();
    if (LoadedFileText && HCBoxTgtFile->Text() == *LoadedFileText) {
        inputs.FileText = *LoadedFileText;
    }
    SaveStoredInputs(kSettingsKey, inputs);
}

void TFormKestrum::TellStoreNotices() {
    Core.TellStoreNotices();
}

void TFormKestrum::AddToHistory() {
    Core.AddToHistory();
}

}  // namespace kestrum
