// The texts with which both settings-store backends refuse a value, so that
// the window says the same on every system.
#pragma once

#include <string>

namespace kestrum::registrytexts {

inline std::string Quoted(const std::string& name) {
    return "設定の値「" + name + "」";
}
inline std::string NoKeyOpen(const std::string& name) {
    return Quoted(name) + "を扱うキーが開かれていません。";
}
inline std::string NotAString(const std::string& name) {
    return Quoted(name) + "は文字列ではありません。";
}
inline std::string Missing(const std::string& name) {
    return Quoted(name) + "がありません。";
}
inline std::string NotAnInteger(const std::string& name) {
    return Quoted(name) + "は 32 ビットの整数ではありません。";
}

}  // namespace kestrum::registrytexts
