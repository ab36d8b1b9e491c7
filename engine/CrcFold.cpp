// The way of processors that multiply without carries: this file alone is
// compiled for PCLMULQDQ and SSSE3 (engine/CMakeLists.txt), and runs only where
// the processor says so.
//
// Eight 128-bit accumulators take the input 128 bytes a step; each step
// multiplies every accumulator by x^1024 (its two halves by constants, modulo
// the polynomial) and adds the next bytes, so that no multiplication waits for
// another. The eight are then folded into one, which takes the rest 16 bytes
// at a time; the last 16 bytes it holds, and what is left over, go through the
// tables. The byte shuffle of each load puts the bytes in the order the CRC
// takes them: highest power first for a plain register, reversed units.
#include <immintrin.h>

#include "engine/Crc.h"

namespace kestrum {

namespace {

constexpr std::size_t kStepBytes = 128;

// Where each of the 16 bytes of a load comes from.
__m128i ShuffleFor(bool reflected, int unitBytes) {
    alignas(16) std::uint8_t from[16];
    const int unit = unitBytes;
    for (int k = 0; k < 16; ++k) {
        const int fedIndex = reflected ? k : 15 - k;
        from[k] =
            static_cast<std::uint8_t>(fedIndex - fedIndex % unit + unit - 1 - fedIndex % unit);
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(from));
}

inline __m128i Fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

inline __m128i Constants(const TCrcFoldConstants& fold, int m) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(fold.K[m - 1]));
}

}  // namespace

std::uint64_t detail::AddCrcPclmul(const TCrcWays& ways, std::uint64_t reg,
                                   const std::uint8_t* bytes, std::size_t count, int unitBytes) {
    // Below two steps the tables are as quick.
    if (count < 2 * kStepBytes) {
        return AddCrcTable(ways, reg, bytes, count, unitBytes);
    }
    const bool reflected = ways.Reflected;
    const bool shuffled = !(reflected && unitBytes == 1);
    const __m128i shuffle = ShuffleFor(reflected, unitBytes);
    const auto load = [&](const std::uint8_t* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return shuffled ? _mm_shuffle_epi8(v, shuffle) : v;
    };

    // The register goes onto the first 8 bytes, the highest powers.
    const auto r = static_cast<long long>(reg);
    __m128i x0 =
        _mm_xor_si128(load(bytes), reflected ? _mm_set_epi64x(0, r) : _mm_set_epi64x(r, 0));
    __m128i x1 = load(bytes + 16), x2 = load(bytes + 32), x3 = load(bytes + 48);
    __m128i x4 = load(bytes + 64), x5 = load(bytes + 80), x6 = load(bytes + 96);
    __m128i x7 = load(bytes + 112);
    const std::uint8_t* p = bytes + kStepBytes;
    std::size_t left = count - kStepBytes;

    const __m128i k8 = Constants(ways.Fold, 8);
    for (; left >= kStepBytes; left -= kStepBytes, p += kStepBytes) {
        x0 = _mm_xor_si128(Fold(x0, k8), load(p));
        x1 = _mm_xor_si128(Fold(x1, k8), load(p + 16));
        x2 = _mm_xor_si128(Fold(x2, k8), load(p + 32));
        x3 = _mm_xor_si128(Fold(x3, k8), load(p + 48));
        x4 = _mm_xor_si128(Fold(x4, k8), load(p + 64));
        x5 = _mm_xor_si128(Fold(x5, k8), load(p + 80));
        x6 = _mm_xor_si128(Fold(x6, k8), load(p + 96));
        x7 = _mm_xor_si128(Fold(x7, k8), load(p + 112));
    }
    // Accumulator j stands 7 - j places of 16 bytes before the last one.
    __m128i x = x7;
    x = _mm_xor_si128(x, Fold(x0, Constants(ways.Fold, 7)));
    x = _mm_xor_si128(x, Fold(x1, Constants(ways.Fold, 6)));
    x = _mm_xor_si128(x, Fold(x2, Constants(ways.Fold, 5)));
    x = _mm_xor_si128(x, Fold(x3, Constants(ways.Fold, 4)));
    x = _mm_xor_si128(x, Fold(x4, Constants(ways.Fold, 3)));
    x = _mm_xor_si128(x, Fold(x5, Constants(ways.Fold, 2)));
    x = _mm_xor_si128(x, Fold(x6, Constants(ways.Fold, 1)));
    const __m128i k1 = Constants(ways.Fold, 1);
    for (; left >= 16; left -= 16, p += 16) {
        x = _mm_xor_si128(Fold(x, k1), load(p));
    }

    // The 16 bytes x stands for, in the order the CRC takes them.
    alignas(16) std::uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last),
                    reflected ? x : _mm_shuffle_epi8(x, ShuffleFor(false, 1)));
    const std::uint64_t folded = AddCrcTable(ways, 0, last, sizeof last, 1);
    return AddCrcTable(ways, folded, p, left, unitBytes);
}

}  // namespace kestrum
