// A range of a file and a way of reading its units, as the window's inputs
// give them to the engine once they are valid.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Param.h"

namespace kestrum::test {

inline TParam RangeParam(std::uint32_t first, std::uint32_t last, int unit, bool little,
                         bool isSigned) {
    TParam param;
    param.BeginAddress = static_cast<std::int32_t>(first);
    param.EndAddress = static_cast<std::int32_t>(last);
    param.UnitSize = unit;
    param.LittleEndian = little;
    param.Signed = isSigned;
    return param;
}

inline TParam RangeParam(const std::string& file, std::uint32_t first, std::uint32_t last, int unit,
                         bool little, bool isSigned) {
    TParam param = RangeParam(first, last, unit, little, isSigned);
    param.TargetFileName = file;
    return param;
}

}  // namespace kestrum::test
