// Bytes that look like no pattern, the same ones for the same seed, so that a
// failure can be run again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kestrum::test {

inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

}  // namespace kestrum::test
