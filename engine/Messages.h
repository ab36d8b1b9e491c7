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
}  // namespace msg

}  // namespace kestrum
