// The result texts of a run and the byte text of the preview.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum {

// The total as a signed decimal text: "-5", "510".
std::string FormatDecimal(std::int64_t total);
// Upper-case hexadecimal of the magnitude, "-" before a negative one: "1FE", "-100".
std::string FormatHex(std::int64_t total);
// The unit's bytes as "12 34 " (two digits and a blank per byte), from the
// value's 64-bit two's complement cut or padded to 2 * unitSize digits.
std::string FormatUnitHex(std::int64_t value, std::int32_t unitSize);
// The last width upper-case hexadecimal digits of value, zeros in front: "00FF".
std::string FormatPaddedHex(std::uint64_t value, std::size_t width);
// An address in at least 8 digits, more past 32 bits: "08000000", "100000000".
std::string FormatAddress(std::uint64_t address);

}  // namespace kestrum
