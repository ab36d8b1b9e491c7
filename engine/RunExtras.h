// What a run of a file or an image may compute besides the total: the CRC of
// the same units, and a stretch of the range that both leave out (a value
// stored there, which a check compares with what the rest gives).
#pragma once

#include <cstdint>

#include "engine/Crc.h"
#include "engine/Fingerprint.h"
#include "engine/Param.h"
#include "engine/SumResult.h"

namespace kestrum {

struct TRunExtras {
    const TCrc* Crc = nullptr;
    // Bytes from the range's start, both multiples of the unit size; a sum
    // adds the units around them, the CRC takes the bytes before and after
    // them as one stream.
    std::uint64_t SkipOffset = 0;
    std::uint64_t SkipCount = 0;
    // Where a raw run puts the fingerprint of each block it reads, for a
    // second read to compare (kestrum-sum --twice); none when null.
    TFingerprints* Fingerprints = nullptr;
};

// The CRC of a result: its catalogue name, or its parameters when the
// catalogue has no CRC of them.
inline TSumCrc SumCrc(const TCrc& crc, std::uint64_t value) {
    const TCrcModel& model = crc.Model();
    const TCrcCatalogueEntry* entry = FindCrcModel(model);
    return {entry != nullptr ? std::string(entry->Name) : FormatCrcModel(model), model.Width, value,
            model};
}

// How many bytes a CRC's unit has: the CRC takes each unit's value most
// significant byte first, so a little-endian unit's bytes in reverse.
inline int CrcUnitBytes(const TParam& param) {
    return param.LittleEndian ? param.UnitSize : 1;
}

// The part of [offset, offset + count) that lies before the skipped stretch,
// and the part after it (either may be empty).
struct TKeptParts {
    std::uint64_t FirstCount;
    std::uint64_t SecondOffset;  // from offset
    std::uint64_t SecondCount;
};

inline TKeptParts KeptParts(const TRunExtras& extras, std::uint64_t offset, std::uint64_t count) {
    const std::uint64_t end = offset + count;
    const std::uint64_t skipEnd = extras.SkipOffset + extras.SkipCount;
    if (extras.SkipCount == 0 || skipEnd <= offset || extras.SkipOffset >= end) {
        return {count, count, 0};
    }
    const std::uint64_t first = extras.SkipOffset > offset ? extras.SkipOffset - offset : 0;
    const std::uint64_t second = skipEnd < end ? skipEnd - offset : count;
    return {first, second, count - second};
}

}  // namespace kestrum
