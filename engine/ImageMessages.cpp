#include "engine/ImageMessages.h"

#include "engine/Format.h"
#include "engine/MemoryImage.h"

namespace kestrum::msg {

namespace {

std::string LineText(std::uint64_t line, const char* what) {
    return std::to_string(line) + " 行目の" + what;
}

}  // namespace

std::string BadRecordText(std::uint64_t line) {
    return LineText(line, "レコードが正しくありません。");
}

std::string ChecksumText(std::uint64_t line) {
    return LineText(line, "チェックサムが一致しません。");
}

std::string RecordCountText(std::uint64_t line) {
    return LineText(line, "レコード数が一致しません。");
}

std::string AddressTooHighText(std::uint64_t line) {
    return LineText(line, "アドレスが FFFFFFFF を超えています。");
}

std::string OverlapText(std::uint64_t firstLine, std::uint64_t secondLine) {
    return std::to_string(firstLine) + " 行目と " + std::to_string(secondLine) +
           " 行目のデータが重なっています。";
}

std::string ElfOverlapText(std::uint64_t firstHeader, std::uint64_t secondHeader) {
    return "プログラムヘッダー " + std::to_string(firstHeader) + " と " +
           std::to_string(secondHeader) + " のデータが重なっています。";
}

std::string ElfSectionOverlapText(const std::string& first, const std::string& second) {
    return "セクション " + first + " と " + second + " のデータが重なっています。";
}

std::string NoteText(const TImageNote& note) {
    switch (note.Kind) {
        case TImageNote::EKind::NoEndRecord:
            return "終了レコード (S7/S8/S9) がありません。";
        case TImageNote::EKind::AfterEnd:
            return "終了レコードの後の " + std::to_string(note.Line) + " 行目以降は無視しました。";
        case TImageNote::EKind::LeftOut:
            break;
    }
    return note.What + " (" + FormatAddress(note.First) + "～" + FormatAddress(note.Last) +
           ") は FFFFFFFF を超えるため除外しました。";
}

std::string GapText(std::uint32_t first, std::uint32_t last) {
    return FormatPaddedHex(first, 8) + "～" + FormatPaddedHex(last, 8) +
           " にイメージのデータがありません。";
}

}  // namespace kestrum::msg
