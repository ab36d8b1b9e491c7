// The failure texts of reading a firmware image that name a line (or an ELF
// program header) or addresses; the fixed ones are msg:: names of the
// catalogue (texts/Texts.h).
#pragma once

#include <cstdint>
#include <string>

#include "texts/Texts.h"

namespace kestrum {
struct TImageNote;
}

namespace kestrum::msg {

// "5 行目のレコードが正しくありません。"
std::string BadRecordText(std::uint64_t line);
// "5 行目のチェックサムが一致しません。"
std::string ChecksumText(std::uint64_t line);
// "5 行目のレコード数が一致しません。" (an S5 or S6 count)
std::string RecordCountText(std::uint64_t line);
// "5 行目のアドレスが FFFFFFFF を超えています。"
std::string AddressTooHighText(std::uint64_t line);
// "5 行目と 9 行目のデータが重なっています。"
std::string OverlapText(std::uint64_t firstLine, std::uint64_t secondLine);
// "プログラムヘッダー 2 と 3 のデータが重なっています。" (numbered from 1)
std::string ElfOverlapText(std::uint64_t firstHeader, std::uint64_t secondHeader);
// "セクション .rodata と .data のデータが重なっています。" (by the sections' names)
std::string ElfSectionOverlapText(const std::string& first, const std::string& second);
// What a reading left out or found missing, as the info rows and
// kestrum-sum tell it: "終了レコード (S7/S8/S9) がありません。",
// "終了レコードの後の 12 行目以降は無視しました。",
// ".ext (100000000～1000000FF) は FFFFFFFF を超えるため除外しました。"
std::string NoteText(const TImageNote& note);
// "00001000～00001FFF にイメージのデータがありません。" (a gap, when filling is off)
std::string GapText(std::uint32_t first, std::uint32_t last);

}  // namespace kestrum::msg
