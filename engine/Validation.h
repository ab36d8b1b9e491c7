// The input checks: filling TParam from the inputs, the file and range tests
// (of file offsets and of an image's addresses), and the fill byte as typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Param.h"

namespace kestrum {

// Hexadecimal digits only (no blank, sign or prefix), at least one; rejects a
// text once a digit would be appended to a value above 0FFFFFFF. The value is
// kept as signed 32-bit, so 80000000..FFFFFFFF come out negative.
std::optional<std::int32_t> ConvertAddress(std::string_view text);

// A fill byte as typed: one or two hexadecimal digits, nothing else.
std::optional<std::uint8_t> ConvertFillByte(std::string_view text);

// TargetFileName is not empty and names an existing file that is not a directory.
bool IsFileValid(const TParam& param);

// EndAddress >= BeginAddress and the range length is a multiple of UnitSize,
// in wrapping signed 32-bit arithmetic.
bool IsRangeValid(const TParam& param);

// The range test for an image, whose addresses are unsigned: the unit size is
// 1, 2 or 4, the end is not below the start (unsigned) and the length is a
// whole number of units.
bool IsImageRangeValid(const TParam& param);

// What the addresses of a range are: offsets into the file (signed 32-bit, as
// IsRangeValid tests them), or the device addresses of a memory image
// (unsigned 32-bit, as IsImageRangeValid tests them).
enum class TAddressing { FileOffsets, Image };

// The text of an address that the conversion rejects: the request for hex
// digits and, when a "0x" prefix or a blank is what stands in the way, a
// second line that says so.
std::string AddressFailureText(std::string_view text);

// The text of a failed range test (ask for a unit when none is chosen): when
// only the length is wrong, a second line with the length and the end address
// nearest the one given that makes it whole units (the farther one on a tie);
// none where no end in reach would do.
std::string RangeFailureText(const TParam& param, TAddressing addressing);

// Fills param from the inputs in a fixed order and tests it, stopping at the
// first failure. errorText, when given, receives the failure text or "".
// Never throws.
bool ValidateInput(TParam& param, const TInputs& inputs, std::string* errorText = nullptr,
                   TAddressing addressing = TAddressing::FileOffsets);

}  // namespace kestrum
