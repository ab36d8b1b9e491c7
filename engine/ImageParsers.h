// The parsers of the three firmware formats. Each reads its source from start
// to end and hands every data record to a sink, in file order, with the line
// (for ELF: the piece, from 1) that it came from. A file that breaks
// the format fails with ESumError and a text that names the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ImageMessages.h"
#include "engine/ImageSource.h"
#include "engine/MemoryImage.h"

namespace kestrum {

class TRecordSink {
public:
    virtual ~TRecordSink() = default;
    // address + count - 1 never passes FFFFFFFF; count is at least 1.
    virtual void Data(std::uint32_t address, const std::uint8_t* bytes, std::size_t count,
                      std::uint64_t line) = 0;
    // What the reading left out or found missing; only a sink that builds
    // the image keeps it.
    virtual void Note(const TImageNote&) {}
};

// Intel HEX: types 00 to 05; 02 and 04 set the base address of the records
// after them (under 02, or none, a record's offset wraps within the 64 KiB
// segment); the 01 end record is required and ends the reading, with a note
// when anything but blank lines follows it.
void ParseIntelHex(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor);

// Motorola S-record: S0 header, S1/S2/S3 data, S5/S6 counts (checked against
// the data records before them), S7/S8/S9 end, which ends the reading (with a
// note when anything follows it); a file without one is read to its end, with
// a note.
void ParseSRecord(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor);

// ELF, 32 or 64-bit, either byte order: the pieces of ReadElfLayout at their
// load addresses, each piece's line its place in the layout's Loaded, from 1;
// a note for each piece left out.
void ParseElf(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor);

// The text for two records that give one address different bytes, by their
// lines; and for two ELF pieces, by their place in ReadElfLayout's Loaded.
inline std::string RecordsOverlapText(const TImageSource&, std::uint64_t firstLine,
                                      std::uint64_t secondLine) {
    return msg::OverlapText(firstLine, secondLine);
}
std::string ElfPiecesOverlapText(const TImageSource& source, std::uint64_t first,
                                 std::uint64_t second);

// Whether one line (without its line end and trailing blanks) has the shape
// of a record of the format, which is what the automatic choice asks of a
// file's first line that is not blank: ":" then hexadecimal digits alone; "S",
// a decimal digit, then hexadecimal digits alone. Whether the record is valid
// is the parser's to say, with the line's number.
bool HasIntelHexShape(std::string_view line);
bool HasSRecordShape(std::string_view line);
// Whether a file's start is the ELF magic number, 7F "ELF".
bool IsElfMagic(std::string_view start);

// The data bytes a text file of this size can hold at most (two digits each).
inline std::uint64_t TextDataLimit(std::uint64_t fileSize) {
    return fileSize / 2;
}
// The data bytes a binary file of this size can hold at most: all of them.
inline std::uint64_t WholeFileLimit(std::uint64_t fileSize) {
    return fileSize;
}

}  // namespace kestrum
