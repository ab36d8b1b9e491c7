// Drives the address conversion with arbitrary texts and checks it against a
// plain reading of its rules: hexadecimal digits only, at least one, and once
// the leading zeros are dropped at most eight digits, stored as signed 32-bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Validation.h"

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::int32_t> Reference(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    for (const char c : text) {
        if (!IsHexDigit(c)) {
            return std::nullopt;
        }
    }
    const std::size_t firstSignificant = text.find_first_not_of('0');
    if (firstSignificant == std::string_view::npos) {
        return 0;
    }
    const std::string digits(text.substr(firstSignificant));
    if (digits.size() > 8) {
        return std::nullopt;
    }
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (kestrum::ConvertAddress(text) != Reference(text)) {
        std::abort();
    }
    return 0;
}
