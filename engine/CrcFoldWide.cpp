// The way of processors with AVX-512 and its carry-less multiplication of
// vectors (VPCLMULQDQ): this file alone is compiled for them
// (engine/CMakeLists.txt), and runs only where the processor says so.
//
// The fold of CrcFold.cpp, four 128-bit lanes to a vector: four vectors take
// the input 256 bytes a step, each lane multiplied by x^2048 and the next
// bytes added. The sixteen lanes are then folded into one, by their distances
// from the last, and the rest goes on as in CrcFold.cpp.
#include <immintrin.h>

#include "engine/Crc.h"

namespace kestrum {

namespace {

constexpr std::size_t kStepBytes = 256;

__m128i ShuffleFor(bool reflected, int unitBytes) {
    alignas(16) std::uint8_t from[16];
    for (int k = 0; k < 16; ++k) {
        const int fedIndex = reflected ? k : 15 - k;
        from[k] = static_cast<std::uint8_t>(fedIndex - fedIndex % unitBytes + unitBytes - 1 -
                                            fedIndex % unitBytes);
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(from));
}

inline __m128i Fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

inline __m512i FoldWide(__m512i x, __m512i k) {
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(x, k, 0x00),
                            _mm512_clmulepi64_epi128(x, k, 0x11));
}

inline __m128i Constants(const TCrcFoldConstants& fold, int m) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(fold.K[m - 1]));
}

// Sixteen bytes in each of the four lanes (the broadcast intrinsic of GCC 12
// warns of its own undefined source).
__m512i InEveryLane(__m128i v) {
    std::uint8_t bytes[64];
    for (int lane = 0; lane < 4; ++lane) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + std::ptrdiff_t{16} * lane), v);
    }
    return _mm512_loadu_si512(bytes);
}

}  // namespace

std::uint64_t detail::AddCrcVpclmul(const TCrcWays& ways, std::uint64_t reg,
                                    const std::uint8_t* bytes, std::size_t count, int unitBytes) {
    // Below two steps the narrower fold is as quick.
    if (count < 2 * kStepBytes) {
        return AddCrcPclmul(ways, reg, bytes, count, unitBytes);
    }
    const bool reflected = ways.Reflected;
    const bool shuffled = !(reflected && unitBytes == 1);
    const __m128i shuffle = ShuffleFor(reflected, unitBytes);
    const __m512i wideShuffle = InEveryLane(shuffle);
    const auto load = [&](const std::uint8_t* p) {
        const __m512i v = _mm512_loadu_si512(p);
        return shuffled ? _mm512_shuffle_epi8(v, wideShuffle) : v;
    };

    // The register goes onto the first 8 bytes, the highest powers.
    const auto r = static_cast<long long>(reg);
    const __m128i first = reflected ? _mm_set_epi64x(0, r) : _mm_set_epi64x(r, 0);
    __m512i x0 = _mm512_xor_si512(load(bytes), _mm512_zextsi128_si512(first));
    __m512i x1 = load(bytes + 64), x2 = load(bytes + 128), x3 = load(bytes + 192);
    const std::uint8_t* p = bytes + kStepBytes;
    std::size_t left = count - kStepBytes;

    const __m512i k16 = InEveryLane(Constants(ways.Fold, 16));
    for (; left >= kStepBytes; left -= kStepBytes, p += kStepBytes) {
        x0 = _mm512_xor_si512(FoldWide(x0, k16), load(p));
        x1 = _mm512_xor_si512(FoldWide(x1, k16), load(p + 64));
        x2 = _mm512_xor_si512(FoldWide(x2, k16), load(p + 128));
        x3 = _mm512_xor_si512(FoldWide(x3, k16), load(p + 192));
    }
    // Lane j of the step stands 15 - j places of 16 bytes before the last.
    std::uint8_t lanes[kStepBytes];
    _mm512_storeu_si512(lanes, x0);
    _mm512_storeu_si512(lanes + 64, x1);
    _mm512_storeu_si512(lanes + 128, x2);
    _mm512_storeu_si512(lanes + 192, x3);
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 240));
    for (int j = 0; j < 15; ++j) {
        const __m128i lane =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + std::ptrdiff_t{16} * j));
        x = _mm_xor_si128(x, Fold(lane, Constants(ways.Fold, 15 - j)));
    }
    const __m128i k1 = Constants(ways.Fold, 1);
    for (; left >= 16; left -= 16, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        x = _mm_xor_si128(Fold(x, k1), shuffled ? _mm_shuffle_epi8(v, shuffle) : v);
    }

    alignas(16) std::uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last),
                    reflected ? x : _mm_shuffle_epi8(x, ShuffleFor(false, 1)));
    const std::uint64_t folded = AddCrcTable(ways, 0, last, sizeof last, 1);
    return AddCrcTable(ways, folded, p, left, unitBytes);
}

}  // namespace kestrum
