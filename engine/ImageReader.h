// Which reading applies to a file, and reading a file into its memory image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ImageSource.h"
#include "engine/MemoryImage.h"
#include "platform/File.h"

namespace kestrum {

class TSumMonitor;

// The user's choice, in the order the window lists it (its index is what the
// settings store): Auto looks at the content, never at the name.
enum class TImageChoice { Auto, Raw, IntelHex, SRecord, Elf };
inline constexpr int kImageChoiceCount = 5;

// The choice at a settings index; an index out of range is Auto.
TImageChoice ImageChoiceAt(int index);

// The command line's names: "auto", "raw", "ihex", "srec", "elf".
std::optional<TImageChoice> FindImageChoice(std::string_view name);
// The name kestrum-sum --info gives a format found: "Intel HEX", "ELF", ...
const char* ImageFormatName(TImageFormat format);

// ELF by its magic number; a text whose first record (after any blank lines)
// is a valid Intel HEX or S-record line as that format; anything else Raw.
TImageFormat DetectImageFormat(const TImageSource& source);

// The choice that reads a source as that format, without looking at it.
TImageChoice ChoiceFor(TImageFormat format);

// The format that a choice gives for this source.
TImageFormat ChooseImageFormat(const TImageSource& source, TImageChoice choice);

// The memory image of a source in one of the image formats (not Raw). Throws
// ESumError with the user's text for a file that breaks the format, and
// ESumCancelled when the monitor is cancelled; with a monitor, reports the
// bytes read.
TMemoryImage ReadImage(const TImageSource& source, TImageFormat format,
                       TSumMonitor* monitor = nullptr);

// The format that a choice gives for a file; only Auto reads it (its first
// 64 KiB). Throws ESumError(kCannotOpen) when the file cannot be opened.
TImageFormat ChooseFileFormat(const std::string& fileName, TImageChoice choice);

// A file as the choice reads it: its format and, unless that is Raw, its image,
// with the stamp of the file it was read from.
struct TLoadedImage {
    TImageFormat Format = TImageFormat::Raw;
    TMemoryImage Image;
    TFileStamp Stamp;
};

// Opens, chooses, reads and closes. Throws ESumError(kCannotOpen) when the file
// cannot be opened, and ESumError(kChangedDuringSum) when it changed while it
// was read.
TLoadedImage LoadImageFile(const std::string& fileName, TImageChoice choice,
                           TSumMonitor* monitor = nullptr);

}  // namespace kestrum
