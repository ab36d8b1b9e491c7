// Intel HEX: ":" then count, 16-bit offset, type, data and checksum, as pairs
// of hexadecimal digits; all bytes of a record add up to 0 modulo 256.
#include <algorithm>

#include "engine/HexPairs.h"
#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/Messages.h"
#include "engine/TextChunk.h"
#include "engine/TextRecords.h"

namespace kestrum {

namespace {

enum : std::uint8_t {
    kData = 0x00,
    kEnd = 0x01,
    kExtendedSegment = 0x02,
    kStartSegment = 0x03,
    kExtendedLinear = 0x04,
    kStartLinear = 0x05,
};

struct THexRecord {
    TRecordBytes Raw;
    std::uint8_t Type() const { return Raw.Bytes[3]; }
    std::size_t DataCount() const { return Raw.Bytes[0]; }
    const std::uint8_t* Data() const { return Raw.Bytes + 4; }
    std::uint32_t Offset() const { return BigEndianValue(Raw.Bytes + 1, 2); }
};

// The count each type must have; -1 for data, whose count is free.
int RequiredCount(std::uint8_t type) {
    switch (type) {
        case kData:
            return -1;
        case kEnd:
            return 0;
        case kExtendedSegment:
        case kExtendedLinear:
            return 2;
        case kStartSegment:
        case kStartLinear:
            return 4;
        default:
            return -2;
    }
}

TRecordProblem Decode(std::string_view line, THexRecord& record) {
    if (line.empty() || line[0] != ':' || !DecodeHexPairs(line.substr(1), record.Raw) ||
        record.Raw.Count < 5 || record.Raw.Count != 5 + record.DataCount()) {
        return TRecordProblem::Bad;
    }
    const int required = RequiredCount(record.Type());
    if (required == -2 ||
        (required >= 0 && static_cast<std::size_t>(required) != record.DataCount())) {
        return TRecordProblem::Bad;
    }
    return ByteSum(record.Raw) == 0 ? TRecordProblem::None : TRecordProblem::Checksum;
}

}  // namespace

bool HasIntelHexShape(std::string_view line) {
    return line.size() > 1 && line[0] == ':' && AllHexDigits(line.substr(1));
}

void ParseIntelHex(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor) {
    std::uint64_t base = 0;
    // Without an 04 record the addresses are a segment's (02, or none: segment
    // 0), and the offset wraps within its 64 KiB as the format says; with 04
    // they are linear and run on.
    bool linear = false;
    const auto use = [&](const THexRecord& record, std::uint64_t line) {
        switch (record.Type()) {
            case kData: {
                const std::size_t count = record.DataCount();
                const std::size_t inSegment =
                    linear ? count : std::min<std::size_t>(count, 0x10000 - record.Offset());
                SendRecordData(sink, base + record.Offset(), record.Data(), inSegment, line);
                SendRecordData(sink, base, record.Data() + inSegment, count - inSegment, line);
                return true;
            }
            case kEnd:
                return false;
            case kExtendedSegment:
                base = std::uint64_t{BigEndianValue(record.Data(), 2)} << 4;
                linear = false;
                return true;
            case kExtendedLinear:
                base = std::uint64_t{BigEndianValue(record.Data(), 2)} << 16;
                linear = true;
                return true;
            default:
                return true;  // a start address: no data
        }
    };
    const TRecordsEnd end = ReadRecords<THexRecord>(source, monitor, Decode, use);
    if (!end.EndRecord) {
        throw ESumError(msg::kImageNoEnd);
    }
    NoteAfterEnd(sink, end);
}

bool IntelHexChunkLine(TTextChunk& chunk, std::string_view line) {
    THexRecord record;
    if (chunk.Ended || Decode(line, record) != TRecordProblem::None) {
        return false;
    }
    chunk.Filled = true;
    switch (record.Type()) {
        case kData: {
            const std::size_t count = record.DataCount();
            const std::uint64_t offset = record.Offset();
            if (count == 0) {
                return true;
            }
            // Within its segment the record lands alike, linear or not.
            if (!chunk.SetsBase || !chunk.Linear) {
                if (offset + count > 0x10000) {
                    return false;
                }
            }
            if (!chunk.SetsBase) {
                chunk.AddData(offset, record.Data(), count, true);
                return true;
            }
            const std::uint64_t address = chunk.Base + offset;
            if (address + count - 1 > 0xFFFFFFFFu) {
                return false;
            }
            chunk.AddData(address, record.Data(), count, false);
            return true;
        }
        case kEnd:
            chunk.Ended = true;
            return true;
        case kExtendedSegment:
        case kExtendedLinear:
            chunk.SetsBase = true;
            chunk.Linear = record.Type() == kExtendedLinear;
            chunk.Base = std::uint64_t{BigEndianValue(record.Data(), 2)} << (chunk.Linear ? 16 : 4);
            return true;
        default:
            return true;  // a start address: no data
    }
}

std::size_t IntelHexChunkLines(TTextChunk& chunk, const char* text, std::size_t n) {
    std::size_t pos = 0;
    alignas(16) std::uint8_t record[RecordPairsRoom(5 + 255)];
    while (!chunk.Ended && n - pos > 2 && text[pos] == ':') {
        const char* line = text + pos;
        const int count = PairValue(line + 1);
        if (count <= 0) {
            break;
        }
        const std::size_t pairs = 5 + static_cast<std::size_t>(count);
        const std::size_t length = 1 + 2 * pairs;
        const std::size_t lineLength = CommonLineLength(line, 1, pairs, length, n - pos);
        if (lineLength == 0) {
            break;
        }
        const std::size_t next = pos + lineLength;
        unsigned sum = 0;
        if (!DecodeRecordPairs(line + 1, pairs, record, sum) || (sum & 0xFF) != 0 ||
            record[3] != kData) {
            break;
        }
        const std::uint64_t offset = std::uint64_t{record[1]} << 8 | record[2];
        const auto bytes = static_cast<std::size_t>(count);
        if ((!chunk.SetsBase || !chunk.Linear) && offset + bytes > 0x10000) {
            break;
        }
        const std::uint64_t address = chunk.SetsBase ? chunk.Base + offset : offset;
        if (address + bytes - 1 > 0xFFFFFFFFu) {
            break;
        }
        if (bytes == 16) {
            std::memcpy(chunk.Place(), record + 4, 16);  // nearly every record
        } else {
            std::memcpy(chunk.Place(), record + 4, bytes);
        }
        chunk.Placed(address, bytes, !chunk.SetsBase);
        chunk.Filled = true;
        pos = next;
    }
    return pos;
}

}  // namespace kestrum
