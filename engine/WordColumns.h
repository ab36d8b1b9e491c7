// The engine's one hot loop: adding 64-bit words of a block into the byte
// columns of a unit. It is built once for the baseline processor and, on
// x86-64, once more for AVX2 (in a file of its own, compiled for AVX2); the
// version to use is chosen once, at run time, from what the processor
// reports. This works the same with every compiler and executable format,
// where the loader's own choice (ifunc) exists only for ELF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum {

// Adds words * 8 bytes, each word XORed with flip, into column[0..unitSize-1]:
// column k gets the bytes at offsets k modulo unitSize (unitSize 1, 2 or 4).
// A total needs no more columns than a unit has bytes, and fewer columns let
// a version add with fewer operations.
using TWordColumnsAdd = void (*)(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                                 int unitSize, std::uint64_t* column);

struct TWordColumnsVersion {
    const char* Name;
    TWordColumnsAdd Add;
};

// The versions that this build holds and the running processor can execute,
// the fastest first; never empty.
const std::vector<TWordColumnsVersion>& WordColumnsVersions();

namespace detail {
void AddWordColumnsBaseline(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                            int unitSize, std::uint64_t* column);
void AddWordColumnsAvx2(const std::uint8_t* bytes, std::size_t words, std::uint64_t flip,
                        int unitSize, std::uint64_t* column);
}  // namespace detail

}  // namespace kestrum
