// UTF-8 inside the program, UTF-16 at the Windows API: the two conversions that
// every part of the Windows backend uses. Windows only; no Windows header here.
#pragma once

#include <string>

namespace kestrum::win32 {

// Bytes that are not UTF-8 become U+FFFD, so a damaged text can never name a
// different file or key than the one it came from by accident.
std::wstring Widen(const std::string& text);

// CP_UTF8, named here without the Windows header.
constexpr unsigned kUtf8CodePage = 65001;

// The text in a code page, UTF-8 unless told: in UTF-8 unpaired surrogates
// become U+FFFD; another page writes its default character for what it lacks.
// Empty when the page cannot take the text at all.
std::string Narrow(const std::wstring& text, unsigned codePage = kUtf8CodePage);
std::string Narrow(const wchar_t* text, std::size_t length, unsigned codePage = kUtf8CodePage);

}  // namespace kestrum::win32
