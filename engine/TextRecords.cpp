#include "engine/TextRecords.h"

#include <array>

#include "engine/HexDigit.h"
#include "engine/ImageMessages.h"
#include "engine/ImageParsers.h"
#include "engine/Messages.h"

namespace kestrum {

namespace {

// The digit rules as a table, so that a pair costs two loads and one test.
constexpr std::array<std::int8_t, 256> MakeDigitTable() {
    std::array<std::int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] =
            static_cast<std::int8_t>(HexDigitValue(static_cast<char>(c)));
    }
    return table;
}

constexpr std::array<std::int8_t, 256> kDigit = MakeDigitTable();

}  // namespace

bool AllHexDigits(std::string_view text) {
    for (const char c : text) {
        if (kDigit[static_cast<unsigned char>(c)] < 0) {
            return false;
        }
    }
    return true;
}

std::uint8_t ByteSum(const TRecordBytes& record) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < record.Count; ++i) {
        sum = static_cast<std::uint8_t>(sum + record.Bytes[i]);
    }
    return sum;
}

bool DecodeHexPairs(std::string_view digits, TRecordBytes& out) {
    if (digits.size() % 2 != 0 || digits.size() / 2 > sizeof out.Bytes) {
        return false;
    }
    out.Count = digits.size() / 2;
    // One test per pair: a bad digit makes the combined value negative.
    for (std::size_t i = 0; i < out.Count; ++i) {
        // The table's sign is its point: -1 marks a character that is no digit.
        // NOLINTBEGIN(bugprone-signed-char-misuse)
        const int high = kDigit[static_cast<unsigned char>(digits[2 * i])];
        const int low = kDigit[static_cast<unsigned char>(digits[2 * i + 1])];
        // NOLINTEND(bugprone-signed-char-misuse)
        if ((high | low) < 0) {
            return false;
        }
        out.Bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

std::uint32_t BigEndianValue(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void SendRecordData(TRecordSink& sink, std::uint64_t address, const std::uint8_t* bytes,
                    std::size_t count, std::uint64_t line) {
    if (count == 0) {
        return;
    }
    if (address + count - 1 > 0xFFFFFFFFu) {
        throw ESumError(msg::AddressTooHighText(line));
    }
    sink.Data(static_cast<std::uint32_t>(address), bytes, count, line);
}

bool NextFilledLine(TLineReader& lines) {
    while (lines.Next()) {
        if (!lines.Line().empty()) {
            return true;
        }
    }
    return false;
}

void NoteAfterEnd(TRecordSink& sink, const TRecordsEnd& end) {
    if (end.LineAfterEnd != 0) {
        sink.Note({TImageNote::EKind::AfterEnd, "", 0, 0, end.LineAfterEnd});
    }
}

void ThrowRecordProblem(TRecordProblem problem, std::uint64_t line) {
    switch (problem) {
        case TRecordProblem::None:
            return;
        case TRecordProblem::Bad:
            throw ESumError(msg::BadRecordText(line));
        case TRecordProblem::Checksum:
            throw ESumError(msg::ChecksumText(line));
    }
}

}  // namespace kestrum
