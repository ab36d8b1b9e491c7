#include "engine/ImageMessages.h"

#include "engine/Format.h"
#include "engine/MemoryImage.h"

namespace kestrum::msg {

std::string BadRecordText(std::uint64_t line) {
    return Text(TextId::kBadRecordLine, {std::to_string(line)});
}

std::string ChecksumText(std::uint64_t line) {
    return Text(TextId::kChecksumLine, {std::to_string(line)});
}

std::string RecordCountText(std::uint64_t line) {
    return Text(TextId::kRecordCountLine, {std::to_string(line)});
}

std::string AddressTooHighText(std::uint64_t line) {
    return Text(TextId::kAddressTooHighLine, {std::to_string(line)});
}

std::string OverlapText(std::uint64_t firstLine, std::uint64_t secondLine) {
    return Text(TextId::kOverlapLines, {std::to_string(firstLine), std::to_string(secondLine)});
}

std::string ElfOverlapText(std::uint64_t firstHeader, std::uint64_t secondHeader) {
    return Text(TextId::kElfOverlap, {std::to_string(firstHeader), std::to_string(secondHeader)});
}

std::string ElfSectionOverlapText(const std::string& first, const std::string& second) {
    return Text(TextId::kElfSectionOverlap, {first, second});
}

std::string NoteText(const TImageNote& note) {
    switch (note.Kind) {
        case TImageNote::EKind::NoEndRecord:
            return msg::kNoteNoEndRecord;
        case TImageNote::EKind::AfterEnd:
            return Text(TextId::kNoteAfterEnd, {std::to_string(note.Line)});
        case TImageNote::EKind::LeftOut:
            break;
    }
    return Text(TextId::kNoteLeftOut,
                {note.What, FormatAddress(note.First), FormatAddress(note.Last)});
}

std::string GapText(std::uint32_t first, std::uint32_t last) {
    return Text(TextId::kImageGap, {FormatPaddedHex(first, 8), FormatPaddedHex(last, 8)});
}

}  // namespace kestrum::msg
