// The portable byte-column loop, included by each file that builds one version
// of it: WordColumnsBaseline.cpp, and WordColumnsAvx2.cpp for the few words
// after its last whole step. Everything here has internal linkage, so that no
// version's code can stand in for another's when the linker merges the files;
// and it uses nothing of the standard library that the compiler could emit out
// of line.
//
// The compiler vectorises the loop over 64-bit words, counting in 16-bit lanes
// over chunks short enough that no lane can overflow.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Unrolls the next (vectorised) loop four times, so the loop's own counting
// weighs less against its few vector operations.
#if defined(__GNUC__) || defined(__clang__)
#define KESTRUM_UNROLL_4 _Pragma("GCC unroll 4")
#else
#define KESTRUM_UNROLL_4
#endif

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

// Adds count words, XORed with flip when flipped, into the byte columns. The
// trip count of a full chunk is a constant, which lets the compiler vectorise
// the loop without a remainder.
template <std::size_t count, bool flipped>
inline void AddChunk(const std::uint8_t* bytes, std::uint64_t flip, std::uint64_t* column) {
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
inline void AddWords(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                     std::uint64_t* column) {
    std::size_t done = 0;
    for (; words - done >= kChunkWords; done += kChunkWords) {
        AddChunk<kChunkWords, flipped>(bytes + 8 * done, flip, column);
    }
    for (; done < words; ++done) {
        AddChunk<1, flipped>(bytes + 8 * done, flip, column);
    }
}

// Unsigned units need no XOR, which saves one operation per word.
inline void AddWordColumnsHere(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                               std::uint64_t* column) {
    if (flip == 0) {
        AddWords<false>(bytes, words, 0, column);
    } else {
        AddWords<true>(bytes, words, flip, column);
    }
}

// Adds words into the unitSize columns of a unit, through the eight byte
// columns of a word.
inline void AddUnitColumnsHere(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                               int unitSize, std::uint64_t* column) {
    std::uint64_t byteColumn[8] = {};
    AddWordColumnsHere(bytes, words, flip, byteColumn);
    for (int k = 0; k < 8; ++k) {
        column[k % unitSize] += byteColumn[k];
    }
}

}  // namespace
}  // namespace kestrum
