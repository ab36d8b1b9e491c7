// The six inputs kept in the settings store between runs, and what the store
// has to tell about itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/WindowInputs.h"
#include "platform/Registry.h"

namespace kestrum {

// Where the window keeps its inputs, below HKEY_CURRENT_USER.
inline const std::string kSettingsKey = "\\Software\\ORVELT\\Kestrum";

// The names of the values under that key, in the order they are read and
// written.
namespace stored {
inline constexpr const char* kFileText = "TgtFName";
inline constexpr const char* kEndianIndex = "Endian";
inline constexpr const char* kUnitIndex = "Unit";
inline constexpr const char* kSignIndex = "Sign";
inline constexpr const char* kBeginText = "BeginAddr";
inline constexpr const char* kEndText = "EndAddr";
// Beside the six, written by later versions.
inline constexpr const char* kReadingIndex = "Reading";
inline constexpr const char* kFillText = "Fill";
inline constexpr const char* kCrcName = "Crc";
inline constexpr const char* kCheckForm = "CheckForm";
inline constexpr const char* kCheckAddrText = "CheckAddr";
}  // namespace stored

// The inputs as read back, in the order they are read and written. The read
// stops at the first value that is missing or of the wrong type: that one and
// every later one are empty, so the window keeps its own values for them (the
// first run keeps the design values). The indexes are as stored, also out of
// range: the radio groups clamp them as they are set.
struct TStoredInputs {
    std::optional<std::string> FileText;
    std::optional<int> EndianIndex;
    std::optional<int> UnitIndex;
    std::optional<int> SignIndex;
    std::optional<std::string> BeginText;
    std::optional<std::string> EndText;
    // Beside the six, each read on its own: how the file is read ("Reading",
    // an integer, the index of TImageChoice) and the fill byte as typed
    // ("Fill", a string). A store without them reads as auto and FF.
    int ReadingIndex = 0;
    std::string FillText{kDefaultFillText};
    // Likewise the CRC's name ("Crc"), the checked form ("CheckForm") and its
    // address ("CheckAddr"), all strings: a store without them reads as no
    // CRC and no check.
    std::string CrcName{};
    std::string CheckForm{};
    std::string CheckAddrText{};
    // Why each of these that was stored could not be used and was replaced by
    // its default (of the wrong type, or out of range), one line each, for
    // the window to tell.
    std::vector<std::string> Ignored{};
};

// Opens key (creating it) and reads what it holds; never throws.
TStoredInputs LoadStoredInputs(const std::string& key);

// Writes the six values, the addresses as typed (invalid texts too); stops at
// the first failed write and keeps what was written before it. Then the
// reading and the fill text, beside them. Never throws.
void SaveStoredInputs(const std::string& key, const TWindowInputs& inputs);

// Tells each kind of store notice once in a window's life: a reset or a lost
// save that goes untold looks like success.
class TStoreNoticeTeller {
public:
    // The warning texts of the notices not told before. With toldElsewhere, a
    // failure to save is being told by the exception that is on its way, and
    // counts as told.
    std::vector<std::string> Texts(const std::vector<TStoreNotice>& notices, bool toldElsewhere);
    // The stored values that a load ignored (TStoredInputs::Ignored), told
    // once by the next Texts.
    void NoteIgnored(const std::vector<std::string>& lines);

private:
    std::vector<std::string> ignored_;
    bool toldSetAside_ = false;
    bool toldCannotSave_ = false;
};

}  // namespace kestrum
