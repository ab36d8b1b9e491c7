// Summing a memory image over a range of device addresses, with the bytes that
// no record gives read as the fill byte (kDefaultFill unless another is given).
//
// An image's addresses are unsigned 32-bit, 0 to FFFFFFFF: the range's start
// and end are TParam's BeginAddress and EndAddress taken as unsigned. A range
// holds at most 2^32 bytes, so the signed 64-bit total cannot overflow.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/MemoryImage.h"
#include "engine/Param.h"
#include "engine/RunExtras.h"
#include "engine/SumResult.h"

namespace kestrum {

struct TAddressRange {
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
    bool operator==(const TAddressRange&) const = default;
};

// The range of param, unsigned.
TAddressRange ImageRange(const TParam& param);

// Adds every unit of the range as TBlockSummer would for a file holding the
// image's bytes with the gaps filled. Throws ESumError(kImageNoData) when the
// range holds no data of the image at all. The range must pass IsImageRangeValid (Validation).
TSumResult SumImage(const TMemoryImage& image, const TParam& param, std::uint8_t fill);

// The same, with the CRC of the same units and a stretch of the range left
// out as extras say (the filled count leaves it out too).
TSumResult SumImage(const TMemoryImage& image, const TParam& param, std::uint8_t fill,
                    const TRunExtras& extras);

// The first stretch of the range that holds no data, or nothing.
std::optional<TAddressRange> FirstGap(const TMemoryImage& image, TAddressRange range);

// The unit that starts at address (UnitSize bytes, all within FFFFFFFF),
// decoded as ReadUnit decodes a file's, the gaps read as the fill byte.
std::int64_t ImageUnit(const TMemoryImage& image, const TParam& param, std::uint32_t address,
                       std::uint8_t fill);

}  // namespace kestrum
