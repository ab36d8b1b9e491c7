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

}  // namespace kestrum
