#include "platform/win32/WideText.h"

#include <windows.h>

#include <climits>

namespace kestrum::win32 {

std::wstring Widen(const std::string& text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

static_assert(kUtf8CodePage == CP_UTF8);

std::string Narrow(const wchar_t* text, std::size_t length, unsigned codePage) {
    if (length == 0 || length > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int bytes = ::WideCharToMultiByte(codePage, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, text, size, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

std::string Narrow(const std::wstring& text, unsigned codePage) {
    return Narrow(text.data(), text.size(), codePage);
}

}  // namespace kestrum::win32
