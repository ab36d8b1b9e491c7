#include "engine/Format.h"

namespace kestrum {

namespace {

// Upper-case hexadecimal digits without leading zeros, at least one.
std::string HexDigits(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[16];
    int start = 16;
    do {
        text[--start] = kDigits[value & 0xFu];
        value >>= 4;
    } while (value != 0);
    return std::string(text + start, text + 16);
}

}  // namespace

std::string FormatDecimal(std::int64_t total) {
    return std::to_string(total);
}

std::string FormatHex(std::int64_t total) {
    if (total >= 0) {
        return HexDigits(static_cast<std::uint64_t>(total));
    }
    // The magnitude in unsigned arithmetic, so that INT64_MIN has one too.
    std::string text = "-";
    text += HexDigits(0u - static_cast<std::uint64_t>(total));
    return text;
}

std::string FormatPaddedHex(std::uint64_t value, std::size_t width) {
    std::string digits = HexDigits(value);
    if (digits.size() > width) {
        digits.erase(0, digits.size() - width);
    }
    digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string FormatAddress(std::uint64_t address) {
    const std::string digits = HexDigits(address);
    return digits.size() >= 8 ? digits : FormatPaddedHex(address, 8);
}

std::string FormatUnitHex(std::int64_t value, std::int32_t unitSize) {
    if (unitSize < 1 || unitSize > 8) {
        return "";
    }
    const std::size_t width = 2u * static_cast<std::size_t>(unitSize);
    const std::string digits = FormatPaddedHex(static_cast<std::uint64_t>(value), width);
    std::string text;
    text.reserve(3 * static_cast<std::size_t>(unitSize));
    for (std::size_t i = 0; i < width; i += 2) {
        text += digits.substr(i, 2);
        text += ' ';
    }
    return text;
}

}  // namespace kestrum
