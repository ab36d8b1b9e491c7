// What the Intel HEX and S-record parsers share: decoding a line's pairs of
// hexadecimal digits, and what can be wrong with a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ImageSource.h"

namespace kestrum {

class TRecordSink;

enum class TRecordProblem { None, Bad, Checksum };

// A line's bytes after its first characters: at most a 255-byte record.
struct TRecordBytes {
    std::uint8_t Bytes[TLineReader::kMaxLine / 2];
    std::size_t Count = 0;
};

// Decodes the pairs of hexadecimal digits (either case); false on an odd
// number of digits, any other character, or more pairs than a record holds.
bool DecodeHexPairs(std::string_view digits, TRecordBytes& out);

// Whether every character is a hexadecimal digit (either case).
bool AllHexDigits(std::string_view text);

// The sum of the record's bytes, modulo 256, which each format checks against
// its own value.
std::uint8_t ByteSum(const TRecordBytes& record);

// The big-endian number in count bytes.
std::uint32_t BigEndianValue(const std::uint8_t* bytes, std::size_t count);

// Passes a data record's bytes at address on to the sink, unless it has none;
// throws when its last byte would lie past FFFFFFFF.
void SendRecordData(TRecordSink& sink, std::uint64_t address, const std::uint8_t* bytes,
                    std::size_t count, std::uint64_t line);

// Throws the text that goes with a problem on that line; nothing for None.
void ThrowRecordProblem(TRecordProblem problem, std::uint64_t line);

// Moves to the next line that holds anything, passing over blank ones; false
// at the end of the source.
bool NextFilledLine(TLineReader& lines);

// Reads a text format's records in file order: each line that is not blank is
// decoded into a TRecord by decode, which gives its problem (a line too long
// for any record is Bad), and a record with no problem goes to
// use(record, line number), which returns false at the end record. Says
// whether an end record came; what its absence means is the format's to say.
// Whatever follows the end record is not part of the file, but the first line
// after it that is not blank is told (two files joined with cat would
// otherwise lose the second unseen).
struct TRecordsEnd {
    bool EndRecord = false;
    std::uint64_t LineAfterEnd = 0;  // 0: nothing but blank lines after it
};
template <typename TRecord, typename Decode, typename Use>
TRecordsEnd ReadRecords(const TImageSource& source, TSumMonitor* monitor, Decode decode, Use use) {
    TLineReader lines(source, monitor);
    TRecord record;
    while (NextFilledLine(lines)) {
        const std::uint64_t line = lines.Number();
        ThrowRecordProblem(lines.TooLong() ? TRecordProblem::Bad : decode(lines.Line(), record),
                           line);
        if (!use(record, line)) {
            return {true, NextFilledLine(lines) ? lines.Number() : 0};
        }
    }
    return {};
}

// Notes the lines after the end record, when there are any.
void NoteAfterEnd(TRecordSink& sink, const TRecordsEnd& end);

}  // namespace kestrum
