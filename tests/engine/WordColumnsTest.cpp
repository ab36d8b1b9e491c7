// Every version of the byte-column loop that this processor can run gives the
// columns of a plain byte-by-byte count, for every unit size and flip, across
// the loops' step, chunk and run boundaries and from any address.
#include "engine/WordColumns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace kestrum {
namespace {

TEST(WordColumnsTest, EveryVersionCountsAsAPlainLoop) {
    const auto& versions = WordColumnsVersions();
    ASSERT_FALSE(versions.empty());
    EXPECT_STREQ(versions.back().Name, "baseline");

    // 2 MiB and a bit: more than the longest run of the vector versions.
    const std::size_t most = 262144 + 17;
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(8 * most + 3);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    std::vector<std::uint8_t> allFF(8 * most + 1, 0xFF);  // the most any narrow lane gets
    struct Case {
        const std::vector<std::uint8_t>* data;
        std::size_t at;  // 3: no vector load is aligned
        std::size_t words;
    };
    const Case cases[] = {
        {&bytes, 0, 0},    {&bytes, 0, 1},    {&bytes, 3, 15},   {&bytes, 0, 16},
        {&bytes, 0, 17},   {&bytes, 0, 255},  {&bytes, 3, 257},  {&bytes, 0, 4095},
        {&bytes, 3, 4096}, {&bytes, 0, 4097}, {&bytes, 3, most}, {&allFF, 0, 4096},
        {&allFF, 1, 8213}, {&allFF, 0, most},
    };
    // Per unit size: no flip, and the flip of the most significant byte of
    // big- and of little-endian units, as words lie in memory on this host.
    const auto flipOf = [](int unit, int msb) {
        std::uint64_t flip = 0;
        std::uint8_t* b = reinterpret_cast<std::uint8_t*>(&flip);
        for (int k = msb; k < 8; k += unit) {
            b[k] = 0x80;
        }
        return flip;
    };
    for (const Case& c : cases) {
        for (const int unit : {1, 2, 4}) {
            for (const std::uint64_t flip :
                 {std::uint64_t{0}, flipOf(unit, 0), flipOf(unit, unit - 1)}) {
                std::array<std::uint8_t, 8> flipByte;
                std::memcpy(flipByte.data(), &flip, sizeof flip);
                const std::uint8_t* data = c.data->data() + c.at;
                std::array<std::uint64_t, 4> expected{};
                for (std::size_t i = 0; i < 8 * c.words; ++i) {
                    expected[i % unit] += static_cast<std::uint8_t>(data[i] ^ flipByte[i % 8]);
                }
                for (const TWordColumnsVersion& version : versions) {
                    std::array<std::uint64_t, 4> column{1, 2, 3, 4};  // adds to what is there
                    version.Add(data, c.words, flip, unit, column.data());
                    for (int k = 0; k < 4; ++k) {
                        EXPECT_EQ(column[k], (k < unit ? expected[k] : 0) + k + 1)
                            << version.Name << ", " << c.words << " words at " << c.at << ", unit "
                            << unit << ", flip " << std::hex << flip << std::dec << ", column "
                            << k;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrum
