// Every way a file can be read, one row each: its names for the command line,
// the window and --info, its parser, and how the automatic choice knows it.
// Everything else (the lookups, the detection, the window's list, the usage
// texts) is read from this table, so that a new format is one row here and a
// parser file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/TextChunk.h"

namespace kestrum {

// How a file is read. Raw is the file's own bytes at their offsets; the others
// are the memory image the file describes.
enum class TImageFormat { Raw, IntelHex, SRecord, Elf };

// The user's choice, in the order of kReadings (its index is what the settings
// store): Auto looks at the content, never at the name.
enum class TImageChoice { Auto, Raw, IntelHex, SRecord, Elf };

// How the automatic choice recognises a format: by the file's first bytes (a
// magic number), or by its first record line (after any blank lines).
enum class TRecognition { None, FirstBytes, FirstLine };

using TImageParser = void (*)(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor);

struct TReading {
    TImageChoice Choice;
    std::optional<TImageFormat> Format;  // what it reads the file as; nothing for Auto
    const char* CommandName;             // kestrum-sum --format: "ihex"
    TextId FullName;                     // kestrum-sum --info: "Intel HEX"
    TextId ShortName;                    // the window, in place of the size's title
    TextId MenuName;                     // the window's list of readings
    TImageParser Parse;                  // nullptr for Auto and Raw
    TRecognition Recognition;
    // For FirstBytes: the start of the file; for FirstLine: the first line that
    // is not blank, without its line end, which must have a record's shape.
    bool (*Recognises)(std::string_view start);
    // The ends of file names that mean the format under Auto when the content
    // does not tell ("" for none), lower case, each with its dot, blank between.
    const char* Extensions;
    // The data bytes a file of this size can hold at most, for the image's buffer.
    std::uint64_t (*DataLimit)(std::uint64_t fileSize);
    // The text for two records (lines, or ELF pieces) that give one address
    // different bytes, by the numbers the parser gave the sink.
    std::string (*OverlapText)(const TImageSource& source, std::uint64_t first,
                               std::uint64_t second);
    // A text format's line as one of several threads reads it
    // (ParallelText), and its most common lines read the quick way;
    // nullptr: the parser alone reads the file.
    TChunkLine ChunkLine = nullptr;
    TChunkLines ChunkLines = nullptr;
};

inline constexpr std::array kReadings = {
    TReading{TImageChoice::Auto, std::nullopt, "auto", TextId::kFormatAuto, TextId::kFormatAuto,
             TextId::kFormatAuto, nullptr, TRecognition::None, nullptr, "", nullptr, nullptr},
    TReading{TImageChoice::Raw, TImageFormat::Raw, "raw", TextId::kFormatBinary,
             TextId::kFormatBinary, TextId::kFormatBinary, nullptr, TRecognition::None, nullptr, "",
             nullptr, nullptr},
    TReading{TImageChoice::IntelHex, TImageFormat::IntelHex, "ihex", TextId::kFormatIntelHex,
             TextId::kFormatIntelHex, TextId::kFormatIntelHex, ParseIntelHex,
             TRecognition::FirstLine, HasIntelHexShape, ".hex .ihx .ihex .mcs", TextDataLimit,
             RecordsOverlapText, IntelHexChunkLine, IntelHexChunkLines},
    TReading{TImageChoice::SRecord, TImageFormat::SRecord, "srec", TextId::kFormatSRecordFull,
             TextId::kFormatSRecord, TextId::kFormatSRecord, ParseSRecord, TRecognition::FirstLine,
             HasSRecordShape, ".s19 .s28 .s37 .srec .mot", TextDataLimit, RecordsOverlapText,
             SRecordChunkLine, SRecordChunkLines},
    TReading{TImageChoice::Elf, TImageFormat::Elf, "elf", TextId::kFormatElf, TextId::kFormatElf,
             TextId::kFormatElf, ParseElf, TRecognition::FirstBytes, IsElfMagic, ".elf .axf .out",
             WholeFileLimit, ElfPiecesOverlapText},
};

inline constexpr int kImageChoiceCount = static_cast<int>(kReadings.size());

// The row of a choice, and the row that reads a file as a format.
const TReading& ReadingOf(TImageChoice choice);
const TReading& ReadingOf(TImageFormat format);

// The choice at a settings index; an index out of range is Auto.
TImageChoice ImageChoiceAt(int index);

// The choice of that command-line name, or nothing.
std::optional<TImageChoice> FindImageChoice(std::string_view name);
// The command-line names joined: "auto|raw|ihex|srec|elf" with "|"; with a
// last separator, "auto, raw, ihex, srec or elf".
std::string ImageChoiceNames(std::string_view separator, std::string_view lastSeparator = {});

// The name kestrum-sum --info gives a format found: "Intel HEX", "ELF", ...
const char* ImageFormatName(TImageFormat format);

// The format whose usual extension ends the file name (either case), or nothing.
std::optional<TImageFormat> FormatByExtension(std::string_view fileName);

// The choice that reads a source as that format, without looking at it.
TImageChoice ChoiceFor(TImageFormat format);

}  // namespace kestrum
