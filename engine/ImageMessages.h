// The failure texts of reading a firmware image and of summing one. The texts
// that name a line (or an ELF program header) are built by the functions.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum {
struct TImageNote;
}

namespace kestrum::msg {

inline constexpr const char* kBadFill = "フィルバイトは 00～FF の16進数で入力して下さい。";
inline constexpr const char* kImageNoData = "範囲内にイメージのデータがありません。";
inline constexpr const char* kImageTooLarge =
    "イメージが大きすぎます。データは 1 GiB までしか読めません。";
inline constexpr const char* kImageNoEnd = "ファイルの終わりに終了レコードがありません。";
inline constexpr const char* kNotElf = "ELF ファイルではありません。";
inline constexpr const char* kElfTruncated = "ELF ファイルが途中で切れています。";
inline constexpr const char* kElfInconsistent = "ELF ファイルの内容が正しくありません。";
inline constexpr const char* kElfNoProgramHeaders =
    "ELF ファイルにプログラムヘッダーがありません。オブジェクトファイルではなく、"
    "リンクした実行ファイルを指定して下さい。";
inline constexpr const char* kElfAddressTooHigh =
    "ELF ファイルのロードアドレスが FFFFFFFF を超えています。";  // a piece runs across it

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
// "セクション .rodata と .data のデータが重なっています。"
std::string ElfSectionOverlapText(const std::string& first, const std::string& second);
// What a reading left out or found missing, as the info rows and
// kestrum-sum tell it: "終了レコード (S7/S8/S9) がありません。",
// "終了レコードの後の 12 行目以降は無視しました。",
// ".ext (100000000～1000000FF) は FFFFFFFF を超えるため除外しました。"
std::string NoteText(const TImageNote& note);
// "00001000～00001FFF にイメージのデータがありません。" (a gap, when filling is off)
std::string GapText(std::uint32_t first, std::uint32_t last);

}  // namespace kestrum::msg
