// UTF-8 inside the program, UTF-16 at the Windows API: the two conversions that
// every part of the Windows backend uses. Windows only; no Windows header here.
#pragma once

#include <string>

namespace kestrum::win32 {

// Bytes that are not UTF-8 become U+FFFD, so a damaged text can never name a
// different file or key than the one it came from by accident.
std::wstring Widen(const std::string& text);

// Unpaired surrogates become U+FFFD.
std::string Narrow(const std::wstring& text);
std::string Narrow(const wchar_t* text, std::size_t length);

}  // namespace kestrum::win32
