// Reading and decoding one unit at the current position of an open file.
#pragma once

#include <cstdint>

#include "engine/Param.h"
#include "platform/File.h"

namespace kestrum {

void SwapBytes(std::uint8_t& a, std::uint8_t& b);

// Reverses the first UnitSize bytes of the buffer in place; always true.
bool ReverseUnitBytes(const TParam& param, std::uint8_t* buffer);

// Decodes UnitSize bytes already in big-endian order (byte 0 most significant),
// zero- or sign-extended as param.Signed says.
std::int64_t DecodeUnit(const TParam& param, const std::uint8_t* bytes);

// False, without reading, when the position is past EndAddress (positions are
// 64-bit, so a range ending at 7FFFFFFF ends after its last unit). Otherwise
// reads one unit and returns true; throws ESumError(kBadEnd) when fewer than
// UnitSize bytes arrive.
bool ReadUnit(const TParam& param, THandle file, std::int64_t& value);

}  // namespace kestrum
