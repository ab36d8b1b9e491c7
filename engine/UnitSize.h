// The unit sizes the reader and the run can decode.
#pragma once

#include <cstdint>

#include "engine/Messages.h"

namespace kestrum {

inline bool IsSupportedUnit(std::int32_t unitSize) {
    return unitSize == 1 || unitSize == 2 || unitSize == 4;
}

// Validation never stores another size; a record filled by hand could.
inline void RequireSupportedUnit(std::int32_t unitSize) {
    if (!IsSupportedUnit(unitSize)) {
        throw ESumError(msg::kSelectUnit);
    }
}

}  // namespace kestrum
