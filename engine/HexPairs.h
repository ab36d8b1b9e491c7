// Decoding the pairs of hexadecimal digits of a record many digits at a
// time, for the text formats' lines that nearly every file is made of, read
// on several threads (TextChunk): a step loads 32 characters into two
// vectors where the processor has them (SSE2, which every x86-64 has), else
// eight as one word, tests them all at once and packs their bytes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/HexDigit.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#define KESTRUM_HEX_PAIRS_SSE2 1
#endif

namespace kestrum {

namespace hexpairs {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHigh = 0x8080808080808080u;

// Eight characters in the order they stand, the first in the lowest byte.
inline std::uint64_t LoadEight(const char* text) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word = 0;
        std::memcpy(&word, text, sizeof word);
        return word;
    } else {
        std::uint64_t word = 0;
        for (int i = 8; i-- > 0;) {
            word = word << 8 | static_cast<unsigned char>(text[i]);
        }
        return word;
    }
}

// The four bytes of eight digits, each in the low half of a 16-bit lane;
// false when any of the eight is no digit. Each lane's test adds to values
// below 0x80 alone, so that no lane carries into the next.
inline bool PairLanes(std::uint64_t word, std::uint64_t& lanes) {
    const std::uint64_t low = word & ~kHigh;
    const std::uint64_t digit = (low + kOnes * (0x80 - '0')) & ~(low + kOnes * (0x80 - '9' - 1));
    const std::uint64_t folded = low | kOnes * 0x20;  // A-F as a-f
    const std::uint64_t letter =
        (folded + kOnes * (0x80 - 'a')) & ~(folded + kOnes * (0x80 - 'f' - 1));
    const std::uint64_t digits = (digit | letter) & ~word & kHigh;
    if (digits != kHigh) {
        return false;
    }
    const std::uint64_t values = (word & kOnes * 0x0F) + ((letter & kHigh) >> 7) * 9;
    lanes = ((values << 4) | (values >> 8)) & 0x00FF00FF00FF00FFu;
    return true;
}

inline void StoreLanes(std::uint64_t lanes, std::uint8_t* out) {
    lanes = (lanes | lanes >> 8) & 0x0000FFFF0000FFFFu;
    lanes = (lanes | lanes >> 16) & 0xFFFFFFFFu;
    if constexpr (std::endian::native == std::endian::little) {
        const auto four = static_cast<std::uint32_t>(lanes);
        std::memcpy(out, &four, sizeof four);
    } else {
        for (int i = 0; i < 4; ++i) {
            out[i] = static_cast<std::uint8_t>(lanes >> (8 * i));
        }
    }
}

#ifdef KESTRUM_HEX_PAIRS_SSE2
// The eight bytes of sixteen digits, each in the low half of a 16-bit lane;
// bad gets a lane of ones for each character that is no digit.
inline __m128i PairLanes(__m128i chars, __m128i& bad) {
    // A range test in signed bytes: c - lo + 0x80 below -0x80 + count.
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(chars, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-0x80 + 10));
    const __m128i folded = _mm_or_si128(chars, _mm_set1_epi8(0x20));  // A-F as a-f
    const __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(folded, _mm_set1_epi8(0x80 - 'a')), _mm_set1_epi8(-0x80 + 6));
    bad = _mm_or_si128(bad, _mm_andnot_si128(_mm_or_si128(digit, letter), _mm_set1_epi8(-1)));
    const __m128i values = _mm_add_epi8(_mm_and_si128(chars, _mm_set1_epi8(0x0F)),
                                        _mm_and_si128(letter, _mm_set1_epi8(9)));
    return _mm_and_si128(_mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)),
                         _mm_set1_epi16(0xFF));
}

// The whole steps of 16 pairs from pair i on: each loads its 32 digits
// before it stores their bytes at out + its first pair, adds the bytes into
// sums and marks a character that is no digit in bad. Returns the pair after
// the last step.
inline std::size_t DecodeSteps(const char* digits, std::size_t i, std::size_t pairs,
                               std::uint8_t* out, __m128i& bad, __m128i& sums) {
    for (; i + 16 <= pairs; i += 16) {
        const char* at = digits + 2 * i;
        const __m128i first = PairLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bad);
        const __m128i second =
            PairLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), bad);
        const __m128i bytes = _mm_packus_epi16(first, second);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    }
    return i;
}

// The two halves of sums added.
inline unsigned SumOfLanes(__m128i sums) {
    return static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
           static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// The digit rules as a table: 0..15, or -1 for a character that is no digit.
inline constexpr auto kDigitValues = [] {
    std::array<std::int8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] =
            static_cast<std::int8_t>(HexDigitValue(static_cast<char>(c)));
    }
    return table;
}();

}  // namespace hexpairs

// The byte of the pair of digits at digits, or -1 where either is no digit.
inline int PairValue(const char* digits) {
    // The table's sign is its point: -1 marks a character that is no digit.
    // NOLINTBEGIN(bugprone-signed-char-misuse)
    const int high = hexpairs::kDigitValues[static_cast<unsigned char>(digits[0])];
    const int low = hexpairs::kDigitValues[static_cast<unsigned char>(digits[1])];
    // NOLINTEND(bugprone-signed-char-misuse)
    return (high | low) < 0 ? -1 : high << 4 | low;
}

// Decodes pairs pairs of digits (either case) at digits into out and adds
// each byte into sum; false at a character that is no digit, out then
// holding some of the bytes. At most a record's 256 pairs. out may lie at or
// before digits as well as elsewhere: each step stores its bytes after
// loading its digits, so a line's text can give way to its own bytes.
inline bool DecodePairsTo(const char* digits, std::size_t pairs, std::uint8_t* out, unsigned& sum) {
    std::size_t i = 0;
#ifdef KESTRUM_HEX_PAIRS_SSE2
    if (pairs >= 16) {
        __m128i bad = _mm_setzero_si128();
        __m128i sums = _mm_setzero_si128();
        i = hexpairs::DecodeSteps(digits, i, pairs, out, bad, sums);
        if (_mm_movemask_epi8(bad) != 0) {
            return false;
        }
        sum += hexpairs::SumOfLanes(sums);
    }
#endif
    std::uint64_t lanesSum = 0;  // no lane passes 0xFFFF within 256 pairs
    for (; i + 4 <= pairs; i += 4) {
        std::uint64_t lanes = 0;
        if (!hexpairs::PairLanes(hexpairs::LoadEight(digits + 2 * i), lanes)) {
            return false;
        }
        lanesSum += lanes;
        hexpairs::StoreLanes(lanes, out + i);
    }
    lanesSum += lanesSum >> 32;
    lanesSum += lanesSum >> 16;
    sum += static_cast<unsigned>(lanesSum & 0xFFFF);
    for (; i < pairs; ++i) {
        const int high = HexDigitValue(digits[2 * i]);
        const int low = HexDigitValue(digits[2 * i + 1]);
        if ((high | low) < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
        sum += out[i];
    }
    return true;
}

// How many characters DecodeRecordPairs reads from its digits on for pairs
// pairs, and how many bytes it may write: whole steps of them.
constexpr std::size_t RecordPairsReach(std::size_t pairs) {
#ifdef KESTRUM_HEX_PAIRS_SSE2
    return (pairs + 7) / 8 * 16;
#else
    return 2 * pairs;
#endif
}
constexpr std::size_t RecordPairsRoom(std::size_t pairs) {
    return (pairs + 15) / 16 * 16;
}

// The length with its line end (LF or CR LF) of a common record's line:
// length characters from line on, the first of its digits at first. 0 where
// the text, room characters from line on, holds less than the line's end
// or than the whole steps DecodeRecordPairs reads, or the line ends otherwise.
inline std::size_t CommonLineLength(const char* line, std::size_t first, std::size_t pairs,
                                    std::size_t length, std::size_t room) {
    if (std::max(first + RecordPairsReach(pairs), length + 2) > room) {
        return 0;
    }
    if (line[length] == '\r' && line[length + 1] == '\n') {
        return length + 2;
    }
    return line[length] == '\n' ? length + 1 : 0;
}

// DecodePairsTo for a whole record at once, where the text goes on at least
// to RecordPairsReach(pairs) characters from digits (those past the pairs
// are read, not judged) and out has RecordPairsRoom(pairs) bytes, which
// it may all write; out lies apart from the text.
inline bool DecodeRecordPairs(const char* digits, std::size_t pairs, std::uint8_t* out,
                              unsigned& sum) {
#ifdef KESTRUM_HEX_PAIRS_SSE2
    using hexpairs::PairLanes;
    const auto load = [digits](std::size_t pair) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + 2 * pair));
    };
    __m128i bad = _mm_setzero_si128();
    __m128i sums = _mm_setzero_si128();
    const std::size_t i = hexpairs::DecodeSteps(digits, 0, pairs, out, bad, sums);
    if (i < pairs) {
        // The last pairs of fewer than 16: what lies past them counts for nothing.
        const std::size_t rest = pairs - i;
        __m128i badFirst = _mm_setzero_si128();
        __m128i badSecond = _mm_setzero_si128();
        const __m128i first = PairLanes(load(i), badFirst);
        const __m128i second = rest > 8 ? PairLanes(load(i + 8), badSecond) : _mm_setzero_si128();
        const auto badChars = static_cast<std::uint32_t>(_mm_movemask_epi8(badFirst)) |
                              static_cast<std::uint32_t>(_mm_movemask_epi8(badSecond)) << 16;
        if ((badChars & ((std::uint32_t{1} << (2 * rest)) - 1)) != 0) {
            return false;
        }
        alignas(16) static constexpr std::uint8_t kKeep[32] = {
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0};
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - rest));
        const __m128i bytes = _mm_and_si128(_mm_packus_epi16(first, second), keep);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    }
    if (_mm_movemask_epi8(bad) != 0) {
        return false;
    }
    sum += hexpairs::SumOfLanes(sums);
    return true;
#else
    return DecodePairsTo(digits, pairs, out, sum);
#endif
}

}  // namespace kestrum
