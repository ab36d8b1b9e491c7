// The parameters of one sum, the six inputs they are filled from, and the
// default of an image's fill byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/HexDigit.h"

namespace kestrum {

// The byte that an image's gaps are read as unless another is given: FF, as
// erased flash reads; and the same as the window's field shows it, "FF".
inline constexpr std::uint8_t kDefaultFill = 0xFF;
inline constexpr char kDefaultFillDigits[] = {HexDigitChar(kDefaultFill >> 4),
                                              HexDigitChar(kDefaultFill & 0xF), '\0'};
inline constexpr std::string_view kDefaultFillText = kDefaultFillDigits;

// What one sum works on. Every member is overwritten only by ValidateInput,
// step by step; a validation that stops early keeps the later members as an
// earlier validation left them.
struct TParam {
    std::string TargetFileName;  // exactly as entered, not trimmed
    bool LittleEndian = false;
    bool Signed = false;
    std::int32_t BeginAddress = 0;  // first byte summed, inclusive
    std::int32_t EndAddress = 0;    // last byte summed, inclusive
    std::int32_t UnitSize = 0;      // 1, 2 or 4
};

// The inputs as the window (or the command line) holds them, which ValidateInput
// turns into a TParam.
struct TInputs {
    int UnitIndex = 0;  // 0, 1, 2 for 1, 2, 4 bytes; -1 when none is selected
    std::string FileText;
    int EndianIndex = 0;  // 0 big, 1 little, -1 none
    int SignIndex = 0;    // 0 unsigned, 1 signed, -1 none
    std::string BeginText;
    std::string EndText;
};

}  // namespace kestrum
