#include "engine/BlockSummer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/TargetClones.h"

namespace kestrum {

namespace {

constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
// Words added side by side per step; wide enough for two AVX2 registers.
constexpr std::size_t kLanes = 8;
// Each step adds at most FF to a 16-bit lane: 256 steps stay below 10000 hex.
constexpr std::size_t kStepsPerChunk = 256;

// The byte offset within a word of the byte held in bits 8*shift.. of a word
// loaded from memory in the host's byte order.
constexpr int ByteAtShift(int shift) {
    return std::endian::native == std::endian::little ? shift : 7 - shift;
}

// Adds the four 16-bit lanes of an accumulator into the byte columns; the lanes
// hold the bytes at shifts first, first + 2, first + 4, first + 6.
inline void Spill(std::uint64_t lanes, int first, std::uint64_t* column) {
    for (int i = 0; i < 4; ++i) {
        column[ByteAtShift(first + 2 * i)] += (lanes >> (16 * i)) & 0xFFFFu;
    }
}

inline std::uint64_t LoadWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Adds words * 8 bytes, XORed with flip, into the eight byte columns.
KESTRUM_TARGET_CLONES
void AddWordColumns(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                    std::uint64_t* column) {
    std::size_t done = 0;
    while (words - done >= kLanes) {
        const std::size_t steps = std::min((words - done) / kLanes, kStepsPerChunk);
        std::uint64_t even[kLanes] = {};
        std::uint64_t odd[kLanes] = {};
        const std::uint8_t* chunk = bytes + 8 * done;
        for (std::size_t s = 0; s < steps; ++s) {
            for (std::size_t j = 0; j < kLanes; ++j) {
                const std::uint64_t word = LoadWord(chunk + 8 * (s * kLanes + j)) ^ flip;
                even[j] += word & kEvenBytes;
                odd[j] += (word >> 8) & kEvenBytes;
            }
        }
        for (std::size_t j = 0; j < kLanes; ++j) {
            Spill(even[j], 0, column);
            Spill(odd[j], 1, column);
        }
        done += steps * kLanes;
    }
    for (; done < words; ++done) {
        const std::uint64_t word = LoadWord(bytes + 8 * done) ^ flip;
        Spill(word & kEvenBytes, 0, column);
        Spill((word >> 8) & kEvenBytes, 1, column);
    }
}

}  // namespace

TBlockSummer::TBlockSummer(const TParam& param)
    : unitSize_(param.UnitSize),
      littleEndian_(param.LittleEndian),
      signed_(param.Signed),
      flip_{},
      column_{} {
    if (signed_) {
        const int mostSignificant = littleEndian_ ? unitSize_ - 1 : 0;
        for (int k = 0; k < 8; ++k) {
            flip_[k] = k % unitSize_ == mostSignificant ? 0x80 : 0x00;
        }
    }
}

void TBlockSummer::Add(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t words = count / 8;
    std::uint64_t flipWord;
    std::memcpy(&flipWord, flip_, sizeof flipWord);
    AddWordColumns(bytes, words, flipWord, column_);
    for (std::size_t k = words * 8; k < count; ++k) {
        column_[k % 8] += static_cast<std::uint8_t>(bytes[k] ^ flip_[k % 8]);
    }
    units_ += count / static_cast<std::size_t>(unitSize_);
}

std::int64_t TBlockSummer::Total() const {
    // Unsigned arithmetic wraps; the true total always fits in 64 bits.
    std::uint64_t total = 0;
    for (int k = 0; k < 8; ++k) {
        const int offset = k % unitSize_;
        const int significance = littleEndian_ ? offset : unitSize_ - 1 - offset;
        total += column_[k] << (8 * significance);
    }
    if (signed_) {
        total -= units_ << (8 * unitSize_ - 1);
    }
    return static_cast<std::int64_t>(total);
}

}  // namespace kestrum
