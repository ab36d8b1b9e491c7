// Which reading applies to a file, and reading a file into its memory image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ImageFormats.h"
#include "engine/ImageSource.h"
#include "engine/MemoryImage.h"
#include "platform/File.h"

namespace kestrum {

// A format known by its first bytes (ELF's magic number), or a text whose
// first line that is not blank has the shape of a record of a format of lines
// (Intel HEX, S-record) as that format; anything else Raw. A broken record
// then fails in the parser with its line, rather than being summed as text.
TImageFormat DetectImageFormat(const TImageSource& source);

// The format that a choice gives for this source: for Auto, what its content
// says, else what the file name's extension says, else Raw.
TImageFormat ChooseImageFormat(const TImageSource& source, TImageChoice choice,
                               std::string_view fileName = {});

// The memory image of a source in one of the image formats (not Raw). Throws
// ESumError with the user's text for a file that breaks the format, and
// ESumCancelled when the monitor is cancelled; with a monitor, reports the
// bytes read.
TMemoryImage ReadImage(const TImageSource& source, TImageFormat format,
                       TSumMonitor* monitor = nullptr);

// The format that a choice gives for a file, as ChooseImageFormat; only Auto
// reads it (its first 64 KiB). Throws ESumError(kCannotOpen) when the file cannot be opened.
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
