#include "core/StoredInputs.h"

namespace kestrum {

namespace {
// The first line of each box; the store's detail (the file's new name, or
// why nothing can be saved) follows after an empty line.
const char* const kSetAsideText =
    "設定ファイルが壊れていたため、次のファイルに移しました。設定は初期値に戻ります。";
const char* const kCannotSaveText = "設定を保存できません。";
const char* const kReadingValue = "Reading";
const char* const kFillValue = "Fill";
}  // namespace

TStoredInputs LoadStoredInputs(const std::string& key) {
    TStoredInputs stored;
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        stored.FileText = registry.ReadString("TgtFName");
        stored.EndianIndex = registry.ReadInteger("Endian");
        stored.UnitIndex = registry.ReadInteger("Unit");
        stored.SignIndex = registry.ReadInteger("Sign");
        stored.BeginText = registry.ReadString("BeginAddr");
        stored.EndText = registry.ReadString("EndAddr");
        registry.CloseKey();
    } catch (...) {
    }
    // Written by later versions only: each missing or damaged one keeps its default.
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        if (registry.ValueExists(kReadingValue)) {
            stored.ReadingIndex = registry.ReadInteger(kReadingValue);
        }
    } catch (...) {
    }
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        if (registry.ValueExists(kFillValue)) {
            stored.FillText = registry.ReadString(kFillValue);
        }
    } catch (...) {
    }
    return stored;
}

void SaveStoredInputs(const std::string& key, const TInputs& inputs) {
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        registry.WriteString("TgtFName", inputs.FileText);
        registry.WriteInteger("Endian", inputs.EndianIndex);
        registry.WriteInteger("Unit", inputs.UnitIndex);
        registry.WriteInteger("Sign", inputs.SignIndex);
        registry.WriteString("BeginAddr", inputs.BeginText);
        registry.WriteString("EndAddr", inputs.EndText);
        registry.CloseKey();
    } catch (...) {
    }
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        registry.WriteInteger(kReadingValue, inputs.ReadingIndex);
        registry.WriteString(kFillValue, inputs.FillText);
        registry.CloseKey();
    } catch (...) {
    }
}

std::vector<std::string> TStoreNoticeTeller::Texts(const std::vector<TStoreNotice>& notices,
                                                   bool toldElsewhere) {
    std::vector<std::string> texts;
    for (const TStoreNotice& notice : notices) {
        const bool setAside = notice.Kind == TStoreNotice::EKind::SetAside;
        bool& told = setAside ? toldSetAside_ : toldCannotSave_;
        if (told) {
            continue;
        }
        told = true;
        if (setAside || !toldElsewhere) {
            texts.push_back(std::string(setAside ? kSetAsideText : kCannotSaveText) + "\n\n" +
                            notice.Detail);
        }
    }
    return texts;
}

}  // namespace kestrum
