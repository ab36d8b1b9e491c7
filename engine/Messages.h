// The failure texts that the engine reports to the user, and the exception that
// carries them.
#pragma once

#include "platform/Exception.h"

namespace kestrum {

// A failure of validation or of a summation run; its message is shown as it is.
class ESumError : public Exception {
public:
    using Exception::Exception;
};

namespace msg {
inline constexpr const char* kSelectUnit = "ユニットを選択して下さい。";
inline constexpr const char* kBadFile = "正しいファイルを指定して下さい。";
inline constexpr const char* kBadAddressText = "有効な開始・終了アドレスを16進数で入力して下さい。";
inline constexpr const char* kBadRange =
    "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。";
inline constexpr const char* kCannotOpen = "指定されたファイルを開けませんでした。";
inline constexpr const char* kBadBegin = "開始アドレスが不正です。";
inline constexpr const char* kBadEnd = "終了アドレスが不正です。";
inline constexpr const char* kChangedDuringSum = "合計計算中にファイルが変更されました。";
// A value stored in the file, checked against the rest of the range.
inline constexpr const char* kCheckNeedsCrc = "CRC を照合するには CRC を選択して下さい。";
inline constexpr const char* kCheckUnknownForm = "照合する値の形式を選択して下さい。";
inline constexpr const char* kCheckOutside = "照合する値のアドレスがファイルの外です。";
inline constexpr const char* kCheckNotWholeUnits =
    "照合する値は、範囲の開始アドレスから数えたユニットの境界から始まり、"
    "ユニットの倍数のバイト数でなければなりません。";
}  // namespace msg

}  // namespace kestrum
