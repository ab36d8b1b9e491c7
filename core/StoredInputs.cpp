#include "core/StoredInputs.h"

#include <utility>

#include "engine/ImageFormats.h"
#include "engine/Validation.h"
#include "texts/Texts.h"

namespace kestrum {

namespace {}  // namespace

// One access object per call: the store is read once when the key is opened,
// and the object's end writes all changes in one go. Each group of values has
// its own try, so that a value that cannot be read or written still leaves the
// next group to run; with no key open every access throws or finds nothing.
// The outer try is there for a lack of memory only.
TStoredInputs LoadStoredInputs(const std::string& key) {
    TStoredInputs stored;
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        try {
            stored.FileText = registry.ReadString(stored::kFileText);
            stored.EndianIndex = registry.ReadInteger(stored::kEndianIndex);
            stored.UnitIndex = registry.ReadInteger(stored::kUnitIndex);
            stored.SignIndex = registry.ReadInteger(stored::kSignIndex);
            stored.BeginText = registry.ReadString(stored::kBeginText);
            stored.EndText = registry.ReadString(stored::kEndText);
        } catch (...) {
        }
        // Written by later versions only: each missing one keeps its default,
        // and so does a damaged one, which the window then tells.
        try {
            if (registry.ValueExists(stored::kReadingIndex)) {
                const int index = registry.ReadInteger(stored::kReadingIndex);
                if (index >= 0 && index < kImageChoiceCount) {
                    stored.ReadingIndex = index;
                } else {
                    stored.Ignored.push_back(Text(TextId::kValueOutOfRange,
                                                  {stored::kReadingIndex, std::to_string(index)}));
                }
            }
        } catch (const ERegistryException& e) {
            stored.Ignored.push_back(e.what());
        }
        try {
            if (registry.ValueExists(stored::kFillText)) {
                const std::string fill = registry.ReadString(stored::kFillText);
                if (ConvertFillByte(fill)) {
                    stored.FillText = fill;
                } else {
                    stored.Ignored.push_back(
                        Text(TextId::kValueOutOfRange, {stored::kFillText, "\"" + fill + "\""}));
                }
            }
        } catch (const ERegistryException& e) {
            stored.Ignored.push_back(e.what());
        }
        for (const auto& [name, text] :
             {std::pair<const char*, std::string*>{stored::kCrcName, &stored.CrcName},
              {stored::kCheckForm, &stored.CheckForm},
              {stored::kCheckAddrText, &stored.CheckAddrText}}) {
            try {
                if (registry.ValueExists(name)) {
                    *text = registry.ReadString(name);
                }
            } catch (const ERegistryException& e) {
                stored.Ignored.push_back(e.what());
            }
        }
    } catch (...) {
    }
    return stored;
}

void SaveStoredInputs(const std::string& key, const TWindowInputs& inputs) {
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        try {
            registry.WriteString(stored::kFileText, inputs.FileText);
            registry.WriteInteger(stored::kEndianIndex, inputs.EndianIndex);
            registry.WriteInteger(stored::kUnitIndex, inputs.UnitIndex);
            registry.WriteInteger(stored::kSignIndex, inputs.SignIndex);
            registry.WriteString(stored::kBeginText, inputs.BeginText);
            registry.WriteString(stored::kEndText, inputs.EndText);
        } catch (...) {
        }
        try {
            registry.WriteInteger(stored::kReadingIndex, inputs.ReadingIndex);
            registry.WriteString(stored::kFillText, inputs.FillText);
        } catch (...) {
        }
        try {
            registry.WriteString(stored::kCrcName, inputs.CrcName);
            registry.WriteString(stored::kCheckForm, inputs.CheckForm);
            registry.WriteString(stored::kCheckAddrText, inputs.CheckAddrText);
        } catch (...) {
        }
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
            // The first line of each box; the store's detail (the file's new
            // name, or why nothing can be saved) follows after an empty line.
            texts.push_back(std::string(setAside ? msg::kStoreSetAside : msg::kCannotSave) +
                            "\n\n" + notice.Detail);
        }
    }
    if (!ignored_.empty()) {
        std::string text = std::string(msg::kIgnoredStored) + "\n";
        for (const std::string& line : ignored_) {
            text += "\n" + line;
        }
        texts.push_back(std::move(text));
        ignored_.clear();
    }
    return texts;
}

void TStoreNoticeTeller::NoteIgnored(const std::vector<std::string>& lines) {
    ignored_.insert(ignored_.end(), lines.begin(), lines.end());
}

}  // namespace kestrum
