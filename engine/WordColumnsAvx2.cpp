// The byte-column loop for processors with AVX2: this file alone is compiled
// for them (engine/CMakeLists.txt), and runs only where the processor says so.
//
// It adds only the columns a unit has. For units of 1 byte that is the sum of
// all bytes, which _mm256_sad_epu8 against zero gives for each eight bytes in
// one instruction. For units of 2 and 4 bytes each vector goes into two
// accumulators of 16-bit lanes: one adds the vector's words as they are,
// wrapping, the other its odd bytes (the words shifted right by 8). Each lane
// of the first is then its even bytes' sum plus 256 times its odd bytes' sum,
// modulo 10000 hex; so the even bytes' sum is the difference, exact as long
// as it is below 10000 hex, which 256 vectors keep. That is three operations
// a vector (plus the XOR of signed units) where masking even and odd bytes
// apart takes five.
#include <immintrin.h>

#include "engine/WordColumns.h"
#include "engine/WordColumnsLoop.h"

#if defined(_MSC_VER) && !defined(__clang__)
#define KESTRUM_NOINLINE __declspec(noinline)
#define KESTRUM_IN_REGISTER(v)
#else
#define KESTRUM_NOINLINE __attribute__((noinline))
// A vector used twice is loaded once: GCC would fold the load into both its
// uses, and two loads a vector are what limits the loop then.
#define KESTRUM_IN_REGISTER(v) __asm__("" : "+x"(v))
#endif

namespace kestrum {
namespace {

// Four vectors a step, each into accumulators of their own, so that no add
// waits for the one before it.
constexpr std::size_t kStepBytes = std::size_t{4} * 32;
constexpr std::size_t kStepWords = kStepBytes / 8;
// A 16-bit lane takes at most FF per step: 256 steps stay below 10000 hex.
constexpr std::size_t kChunkSteps = 256;
// After each chunk the 16-bit lanes of the four accumulators are widened into
// 32-bit lanes, each taking at most 4 * FF00 a chunk. A run's eight lanes are
// added up at its end: 64 chunks keep that sum below 2^32.
constexpr std::size_t kRunSteps = 64 * kChunkSteps;

template <bool flipped>
inline __m256i Load(const std::uint8_t* bytes, __m256i flip) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    if constexpr (flipped) {
        return _mm256_xor_si256(v, flip);
    } else {
        KESTRUM_IN_REGISTER(v);
        return v;
    }
}

// The sum of the bytes of steps whole steps.
template <bool flipped>
std::uint64_t AddAllBytes(const std::uint8_t* bytes, std::size_t steps, __m256i flip) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i sum0 = zero, sum1 = zero, sum2 = zero, sum3 = zero;  // 64-bit lanes
    for (std::size_t i = 0; i < steps; ++i, bytes += kStepBytes) {
        sum0 = _mm256_add_epi64(sum0, _mm256_sad_epu8(Load<flipped>(bytes, flip), zero));
        sum1 = _mm256_add_epi64(sum1, _mm256_sad_epu8(Load<flipped>(bytes + 32, flip), zero));
        sum2 = _mm256_add_epi64(sum2, _mm256_sad_epu8(Load<flipped>(bytes + 64, flip), zero));
        sum3 = _mm256_add_epi64(sum3, _mm256_sad_epu8(Load<flipped>(bytes + 96, flip), zero));
    }
    const __m256i sum =
        _mm256_add_epi64(_mm256_add_epi64(sum0, sum1), _mm256_add_epi64(sum2, sum3));
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) +
           static_cast<std::uint64_t>(_mm_extract_epi64(half, 1));
}

// The 16-bit accumulators of one chunk, four vectors a step: the words as
// they are, wrapping, and the odd bytes.
struct TChunkLanes {
    __m256i Words[4];
    __m256i Odd[4];
};

// Adds the steps from bytes to end (at most kChunkSteps) into lanes. Kept out
// of line, on its own, so that the compiler holds the eight accumulators, the
// flip and the loaded vectors in the sixteen vector registers.
template <bool flipped>
KESTRUM_NOINLINE void AddChunk(const std::uint8_t* bytes, const std::uint8_t* end,
                               std::uint64_t flipWord, TChunkLanes& lanes) {
    const __m256i flip = _mm256_set1_epi64x(static_cast<long long>(flipWord));
    const __m256i zero = _mm256_setzero_si256();
    __m256i words0 = zero, words1 = zero, words2 = zero, words3 = zero;
    __m256i odd0 = zero, odd1 = zero, odd2 = zero, odd3 = zero;
    for (; bytes != end; bytes += kStepBytes) {
        const __m256i v0 = Load<flipped>(bytes, flip);
        const __m256i v1 = Load<flipped>(bytes + 32, flip);
        const __m256i v2 = Load<flipped>(bytes + 64, flip);
        const __m256i v3 = Load<flipped>(bytes + 96, flip);
        words0 = _mm256_add_epi16(words0, v0);
        odd0 = _mm256_add_epi16(odd0, _mm256_srli_epi16(v0, 8));
        words1 = _mm256_add_epi16(words1, v1);
        odd1 = _mm256_add_epi16(odd1, _mm256_srli_epi16(v1, 8));
        words2 = _mm256_add_epi16(words2, v2);
        odd2 = _mm256_add_epi16(odd2, _mm256_srli_epi16(v2, 8));
        words3 = _mm256_add_epi16(words3, v3);
        odd3 = _mm256_add_epi16(odd3, _mm256_srli_epi16(v3, 8));
    }
    lanes = {{words0, words1, words2, words3}, {odd0, odd1, odd2, odd3}};
}

// The sum of the 32-bit lanes of a run: offsets 4 apart lie in one column of
// units of 2 and of 4 bytes, so all lanes of a sum go into the same column.
inline std::uint32_t LaneSum(__m256i lanes) {
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
    sum = _mm_add_epi32(sum, _mm_unpackhi_epi64(sum, sum));
    sum = _mm_add_epi32(sum, _mm_srli_epi64(sum, 32));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
}

// Adds steps whole steps (at most kRunSteps) into the columns of a unit of 2
// or 4 bytes. The run's sums are 32-bit lanes: the low halves of the 16-bit
// lanes' pairs hold the bytes at offsets 0 and 4 (even) or 1 and 5 (odd), the
// high halves those at 2 and 6 or 3 and 7.
template <bool flipped>
void AddRun(const std::uint8_t* bytes, std::size_t steps, std::uint64_t flip, int unitSize,
            std::uint64_t* column) {
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    __m256i evenLow = _mm256_setzero_si256(), evenHigh = evenLow;
    __m256i oddLow = evenLow, oddHigh = evenLow;
    for (std::size_t done = 0; done < steps;) {
        const std::size_t chunk = steps - done < kChunkSteps ? steps - done : kChunkSteps;
        const std::uint8_t* const from = bytes + kStepBytes * done;
        TChunkLanes lanes;
        AddChunk<flipped>(from, from + kStepBytes * chunk, flip, lanes);
        for (int k = 0; k < 4; ++k) {
            // The even bytes' sums out of the wrapped words' and the odd bytes' sums.
            const __m256i odd = lanes.Odd[k];
            const __m256i even = _mm256_sub_epi16(lanes.Words[k], _mm256_slli_epi16(odd, 8));
            evenLow = _mm256_add_epi32(evenLow, _mm256_and_si256(even, low16));
            evenHigh = _mm256_add_epi32(evenHigh, _mm256_srli_epi32(even, 16));
            oddLow = _mm256_add_epi32(oddLow, _mm256_and_si256(odd, low16));
            oddHigh = _mm256_add_epi32(oddHigh, _mm256_srli_epi32(odd, 16));
        }
        done += chunk;
    }
    column[0] += LaneSum(evenLow);
    column[1] += LaneSum(oddLow);
    column[2 % unitSize] += LaneSum(evenHigh);
    column[3 % unitSize] += LaneSum(oddHigh);
}

template <bool flipped>
void AddSteps(const std::uint8_t* bytes, std::size_t steps, std::uint64_t flip, int unitSize,
              std::uint64_t* column) {
    if (unitSize == 1) {
        const __m256i flipVector = _mm256_set1_epi64x(static_cast<long long>(flip));
        column[0] += AddAllBytes<flipped>(bytes, steps, flipVector);
        return;
    }
    for (std::size_t done = 0; done < steps;) {
        const std::size_t run = steps - done < kRunSteps ? steps - done : kRunSteps;
        AddRun<flipped>(bytes + kStepBytes * done, run, flip, unitSize, column);
        done += run;
    }
}

}  // namespace
}  // namespace kestrum

void kestrum::detail::AddWordColumnsAvx2(const std::uint8_t* bytes, std::size_t words,
                                         std::uint64_t flip, int unitSize, std::uint64_t* column) {
    const std::size_t steps = words / kStepWords;
    // Unsigned units need no XOR, which saves one operation per vector.
    if (flip == 0) {
        AddSteps<false>(bytes, steps, 0, unitSize, column);
    } else {
        AddSteps<true>(bytes, steps, flip, unitSize, column);
    }
    const std::size_t done = steps * kStepWords;
    AddUnitColumnsHere(bytes + 8 * done, words - done, flip, unitSize, column);
}
