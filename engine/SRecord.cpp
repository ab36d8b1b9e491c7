// Motorola S-record: "S", the type digit, then count, address, data and
// checksum as pairs of hexadecimal digits. The count covers address, data and
// checksum; the checksum is the one's complement of the sum of the count,
// address and data bytes.
#include "engine/HexPairs.h"
#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/Messages.h"
#include "engine/TextChunk.h"
#include "engine/TextRecords.h"

namespace kestrum {

namespace {

struct TSRecord {
    int Type = 0;
    std::size_t AddressBytes = 0;
    TRecordBytes Raw;
    std::uint32_t Address() const { return BigEndianValue(Raw.Bytes + 1, AddressBytes); }
    const std::uint8_t* Data() const { return Raw.Bytes + 1 + AddressBytes; }
    std::size_t DataCount() const { return Raw.Count - 2 - AddressBytes; }
};

// Address bytes of each type; 0 for S4, which has no meaning.
constexpr std::size_t kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

TRecordProblem Decode(std::string_view line, TSRecord& record) {
    if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9') {
        return TRecordProblem::Bad;
    }
    record.Type = line[1] - '0';
    record.AddressBytes = kAddressBytes[record.Type];
    if (record.AddressBytes == 0 || !DecodeHexPairs(line.substr(2), record.Raw) ||
        record.Raw.Count < 2 + record.AddressBytes ||
        record.Raw.Count != std::size_t{record.Raw.Bytes[0]} + 1) {
        return TRecordProblem::Bad;
    }
    return ByteSum(record.Raw) == 0xFF ? TRecordProblem::None : TRecordProblem::Checksum;
}

}  // namespace

bool HasSRecordShape(std::string_view line) {
    return line.size() > 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9' &&
           AllHexDigits(line.substr(2));
}

void ParseSRecord(const TImageSource& source, TRecordSink& sink, TSumMonitor* monitor) {
    std::uint64_t dataRecords = 0;
    const auto use = [&](const TSRecord& record, std::uint64_t line) {
        switch (record.Type) {
            case 1:
            case 2:
            case 3:
                ++dataRecords;
                SendRecordData(sink, record.Address(), record.Data(), record.DataCount(), line);
                return true;
            case 5:
            case 6:
                if (record.Address() != dataRecords) {
                    throw ESumError(msg::RecordCountText(line));
                }
                return true;
            case 7:
            case 8:
            case 9:
                return false;
            default:
                return true;  // S0: a header, no data
        }
    };
    const TRecordsEnd end = ReadRecords<TSRecord>(source, monitor, Decode, use);
    if (!end.EndRecord) {
        // srec_cat writes no end record when its input has no start address,
        // and the tools read such files; a line cut short has failed above.
        sink.Note({TImageNote::EKind::NoEndRecord, "", 0, 0, 0});
    }
    NoteAfterEnd(sink, end);
}

bool SRecordChunkLine(TTextChunk& chunk, std::string_view line) {
    TSRecord record;
    if (chunk.Ended || Decode(line, record) != TRecordProblem::None) {
        return false;
    }
    chunk.Filled = true;
    switch (record.Type) {
        case 1:
        case 2:
        case 3: {
            ++chunk.DataRecords;
            const std::size_t count = record.DataCount();
            if (count == 0) {
                return true;
            }
            if (std::uint64_t{record.Address()} + count - 1 > 0xFFFFFFFFu) {
                return false;
            }
            chunk.AddData(record.Address(), record.Data(), count, false);
            return true;
        }
        case 5:
        case 6:
            chunk.Counts.push_back({record.Address(), chunk.DataRecords});
            return true;
        case 7:
        case 8:
        case 9:
            chunk.Ended = true;
            return true;
        default:
            return true;  // S0: a header, no data
    }
}

std::size_t SRecordChunkLines(TTextChunk& chunk, const char* text, std::size_t n) {
    std::size_t pos = 0;
    alignas(16) std::uint8_t record[RecordPairsRoom(1 + 255)];
    while (!chunk.Ended && n - pos > 4 && text[pos] == 'S' && text[pos + 1] >= '1' &&
           text[pos + 1] <= '3') {
        const char* line = text + pos;
        const std::size_t addressBytes = static_cast<std::size_t>(line[1] - '0') + 1;
        const int count = PairValue(line + 2);
        // At least one byte of data beside the address and the checksum.
        if (count < static_cast<int>(addressBytes) + 2) {
            break;
        }
        const std::size_t pairs = 1 + static_cast<std::size_t>(count);
        const std::size_t length = 2 + 2 * pairs;
        const std::size_t lineLength = CommonLineLength(line, 2, pairs, length, n - pos);
        if (lineLength == 0) {
            break;
        }
        const std::size_t next = pos + lineLength;
        unsigned sum = 0;
        if (!DecodeRecordPairs(line + 2, pairs, record, sum) || (sum & 0xFF) != 0xFF) {
            break;
        }
        const std::size_t bytes = static_cast<std::size_t>(count) - addressBytes - 1;
        const std::uint64_t address = BigEndianValue(record + 1, addressBytes);
        if (address + bytes - 1 > 0xFFFFFFFFu) {
            break;
        }
        const std::uint8_t* data = record + 1 + addressBytes;
        if (bytes == 16) {
            std::memcpy(chunk.Place(), data, 16);  // nearly every record
        } else {
            std::memcpy(chunk.Place(), data, bytes);
        }
        chunk.Placed(address, bytes, false);
        ++chunk.DataRecords;
        chunk.Filled = true;
        pos = next;
    }
    return pos;
}

}  // namespace kestrum
