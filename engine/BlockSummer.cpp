#include "engine/BlockSummer.h"

#include <bit>
#include <cstring>

#include "engine/TargetClones.h"

namespace kestrum {

namespace {

constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
// Each word adds at most FF to a 16-bit lane: 256 words stay below 10000 hex,
// also once the vector lanes of the reduction are added together.
constexpr std::size_t kChunkWords = 256;

// The byte offset within a word of the byte held in bits 8*shift.. of a word
// loaded from memory in the host's byte order.
constexpr int ByteAtShift(int shift) {
    return std::endian::native == std::endian::little ? shift : 7 - shift;
}

// Adds the four 16-bit lanes of an accumulator into the byte columns; the lanes
// hold the bytes at shifts first, first + 2, first + 4, first + 6.
KESTRUM_INLINE_INTO_CLONES void Spill(std::uint64_t lanes, int first, std::uint64_t* column) {
    for (int i = 0; i < 4; ++i) {
        column[ByteAtShift(first + 2 * i)] += (lanes >> (16 * i)) & 0xFFFFu;
    }
}

KESTRUM_INLINE_INTO_CLONES std::uint64_t LoadWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Adds count words, XORed with flip when flipped, into the byte columns. The
// trip count of a full chunk is a constant, which lets the compiler vectorise
// the loop without a remainder.
template <std::size_t count, bool flipped>
KESTRUM_INLINE_INTO_CLONES void AddChunk(const std::uint8_t* bytes, std::uint64_t flip,
                                         std::uint64_t* column) {
    std::uint64_t even = 0;
    std::uint64_t odd = 0;
    KESTRUM_UNROLL_4
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t word = LoadWord(bytes + 8 * i);
        if constexpr (flipped) {
            word ^= flip;
        }
        even += word & kEvenBytes;
        odd += (word >> 8) & kEvenBytes;
    }
    Spill(even, 0, column);
    Spill(odd, 1, column);
}

template <bool flipped>
KESTRUM_INLINE_INTO_CLONES void AddWords(const std::uint8_t* bytes, std::size_t words,
                                         std::uint64_t flip, std::uint64_t* column) {
    std::size_t done = 0;
    for (; words - done >= kChunkWords; done += kChunkWords) {
        AddChunk<kChunkWords, flipped>(bytes + 8 * done, flip, column);
    }
    for (; done < words; ++done) {
        AddChunk<1, flipped>(bytes + 8 * done, flip, column);
    }
}

// Adds words * 8 bytes, XORed with flip, into the eight byte columns. Unsigned
// units need no XOR, which saves one operation per word.
KESTRUM_TARGET_CLONES
void AddWordColumns(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                    std::uint64_t* column) {
    if (flip == 0) {
        AddWords<false>(bytes, words, 0, column);
    } else {
        AddWords<true>(bytes, words, flip, column);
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
