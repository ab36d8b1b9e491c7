// Every version of the byte-column loop that this processor can run gives the
// columns of a plain byte-by-byte count, across the loop's chunk boundaries.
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

    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(8 * 1100);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    std::vector<std::uint8_t> allFF(8 * 600, 0xFF);  // the most any 16-bit lane gets
    struct Case {
        const std::vector<std::uint8_t>* data;
        std::size_t words;
        std::uint64_t flip;
    };
    const Case cases[] = {
        {&bytes, 0, 0},
        {&bytes, 1, 0},
        {&bytes, 255, 0x80},
        {&bytes, 256, 0},
        {&bytes, 257, 0x8000800080008000ull},
        {&bytes, 1100, 0x80000000800000ull},
        {&allFF, 600, 0},
        {&allFF, 600, 0x8080808080808080ull},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 8> flip;  // as the word lies in memory
        std::memcpy(flip.data(), &c.flip, sizeof c.flip);
        std::array<std::uint64_t, 8> expected{};
        for (std::size_t i = 0; i < 8 * c.words; ++i) {
            expected[i % 8] += static_cast<std::uint8_t>((*c.data)[i] ^ flip[i % 8]);
        }
        for (const TWordColumnsVersion& version : versions) {
            std::array<std::uint64_t, 8> column{1, 2, 3, 4, 5, 6, 7, 8};  // adds to what is there
            version.Add(c.data->data(), c.words, c.flip, column.data());
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(column[k], expected[k] + k + 1)
                    << version.Name << ", " << c.words << " words, column " << k;
            }
        }
    }
}

}  // namespace
}  // namespace kestrum
