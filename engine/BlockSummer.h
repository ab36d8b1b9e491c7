// Adds up units a block of bytes at a time, with the same result as decoding
// them one by one.
//
// Every unit value is a weighted sum of its bytes (big-endian unit 4:
// 2^24 b0 + 2^16 b1 + 2^8 b2 + b3), so the total of a range only needs the sum
// of the bytes at each offset within a unit. A signed unit's most significant
// byte is first XORed with 80 hex, which adds 2^(8n-1) to its value; that bias
// is taken off again once per unit. The byte sums come from one loop over
// 64-bit words, built for the processor it runs on (engine/WordColumns.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/Param.h"

namespace kestrum {

class TBlockSummer {
public:
    // Reads UnitSize (1, 2 or 4), LittleEndian and Signed of param.
    explicit TBlockSummer(const TParam& param);

    // Adds the units of a block that starts at a unit boundary; count is a
    // multiple of the unit size.
    void Add(const std::uint8_t* bytes, std::size_t count);

    // The total of every unit added so far, in 64-bit two's complement.
    std::int64_t Total() const;

    // Which version of the byte-column loop this processor runs ("avx2", "baseline").
    static const char* Version();

private:
    int unitSize_;
    bool littleEndian_;
    bool signed_;
    void (*addWords_)(const std::uint8_t*, std::size_t, std::uint64_t, int, std::uint64_t*);
    std::uint8_t flip_[8];     // XOR applied to the byte at each offset modulo 8
    std::uint64_t column_[4];  // sum of the flipped bytes at each offset within a unit
    std::uint64_t units_ = 0;
};

// The total of a block's units as one TBlockSummer adds them up (the block
// starts at a unit boundary and holds whole units), added on as many as
// threads threads, the calling one among them, where it is large enough
// for more threads to add it sooner: a large image's data, which memory
// rather than the cache hands out, comes faster to several cores at once.
std::int64_t SumUnitsOnThreads(const TParam& param, const std::uint8_t* bytes, std::size_t count,
                               int threads);

}  // namespace kestrum
