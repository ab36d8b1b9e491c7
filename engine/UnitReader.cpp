#include "engine/UnitReader.h"

#include "engine/Messages.h"
#include "engine/UnitSize.h"

namespace kestrum {

void SwapBytes(std::uint8_t& a, std::uint8_t& b) {
    const std::uint8_t t = a;
    a = b;
    b = t;
}

bool ReverseUnitBytes(const TParam& param, std::uint8_t* buffer) {
    if (param.UnitSize == 2) {
        SwapBytes(buffer[0], buffer[1]);
    } else if (param.UnitSize == 4) {
        SwapBytes(buffer[0], buffer[3]);
        SwapBytes(buffer[1], buffer[2]);
    }
    return true;
}

std::int64_t DecodeUnit(const TParam& param, const std::uint8_t* bytes) {
    const int n = param.UnitSize;
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i) {
        value = (value << 8) | bytes[i];
    }
    if (param.Signed && n > 0 && n < 8) {
        // Sign-extend the n-byte two's-complement number.
        const std::uint64_t signBit = std::uint64_t{1} << (8 * n - 1);
        if (value & signBit) {
            value |= ~((signBit << 1) - 1);
        }
    }
    return static_cast<std::int64_t>(value);
}

bool ReadUnit(const TParam& param, THandle file, std::int64_t& value) {
    RequireSupportedUnit(param.UnitSize);
    const std::int64_t position = FilePosition(file);
    if (position < 0) {
        // A position that cannot be known cannot be judged against the range.
        throw ESumError(msg::kBadEnd);
    }
    if (position > param.EndAddress) {
        return false;
    }
    std::uint8_t buffer[4] = {};
    const auto size = static_cast<std::size_t>(param.UnitSize);
    if (FileRead(file, buffer, size) != size) {
        throw ESumError(msg::kBadEnd);
    }
    if (param.LittleEndian) {
        ReverseUnitBytes(param, buffer);
    }
    value = DecodeUnit(param, buffer);
    return true;
}

}  // namespace kestrum
