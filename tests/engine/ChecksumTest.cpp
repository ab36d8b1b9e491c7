#include "engine/Checksum.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace kestrum {
namespace {

// The nine texts in the order of kChecksumForms: sum, neg, not of 8, 16, 32 bits.
using TTexts = std::array<const char*, 9>;

TEST(ChecksumTest, FormsOfTotals) {
    struct Case {
        std::int64_t total;
        TTexts texts;
    };
    const Case cases[] = {
        {0, {"00", "00", "FF", "0000", "0000", "FFFF", "00000000", "00000000", "FFFFFFFF"}},
        {1, {"01", "FF", "FE", "0001", "FFFF", "FFFE", "00000001", "FFFFFFFF", "FFFFFFFE"}},
        {0x1234, {"34", "CC", "CB", "1234", "EDCC", "EDCB", "00001234", "FFFFEDCC", "FFFFEDCB"}},
        // A carry out of the low byte leaves sum8 at zero.
        {0x100, {"00", "00", "FF", "0100", "FF00", "FEFF", "00000100", "FFFFFF00", "FFFFFEFF"}},
        {0x123456789ABCDEF0,
         {"F0", "10", "0F", "DEF0", "2110", "210F", "9ABCDEF0", "65432110", "6543210F"}},
        // Negative totals are taken as their two's complement, not their magnitude.
        {-1, {"FF", "01", "00", "FFFF", "0001", "0000", "FFFFFFFF", "00000001", "00000000"}},
        {-2, {"FE", "02", "01", "FFFE", "0002", "0001", "FFFFFFFE", "00000002", "00000001"}},
        {-0x80000001,
         {"FF", "01", "00", "FFFF", "0001", "0000", "7FFFFFFF", "80000001", "80000000"}},
        // The largest total a range can reach: 2^31 units of FFFFFFFF.
        {0x7FFFFFFF80000000,
         {"00", "00", "FF", "0000", "0000", "FFFF", "80000000", "80000000", "7FFFFFFF"}},
        {std::numeric_limits<std::int64_t>::max(),
         {"FF", "01", "00", "FFFF", "0001", "0000", "FFFFFFFF", "00000001", "00000000"}},
        {std::numeric_limits<std::int64_t>::min(),
         {"00", "00", "FF", "0000", "0000", "FFFF", "00000000", "00000000", "FFFFFFFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "total " << c.total);
        for (std::size_t i = 0; i < kChecksumForms.size(); ++i) {
            const TChecksumForm& form = kChecksumForms[i];
            EXPECT_EQ(FormatChecksum(c.total, form), c.texts[i]) << form.Name;
        }
        // What the forms are for: the sum and its complements add up to 0 or all ones.
        for (const int bits : {8, 16, 32}) {
            const std::uint64_t all = (std::uint64_t{1} << bits) - 1u;
            const std::string width = std::to_string(bits);
            const auto sum =
                std::uint64_t{ChecksumValue(c.total, *FindChecksumForm("sum" + width))};
            const auto neg =
                std::uint64_t{ChecksumValue(c.total, *FindChecksumForm("neg" + width))};
            const auto inv =
                std::uint64_t{ChecksumValue(c.total, *FindChecksumForm("not" + width))};
            EXPECT_EQ((sum + neg) & all, 0u) << bits;
            EXPECT_EQ(sum + inv, all) << bits;
        }
    }
}

TEST(ChecksumTest, FormsAreFoundByTheirExactName) {
    for (const TChecksumForm& form : kChecksumForms) {
        const auto found = FindChecksumForm(form.Name);
        ASSERT_TRUE(found) << form.Name;
        EXPECT_EQ(found->Bits, form.Bits);
        EXPECT_EQ(found->Kind, form.Kind);
    }
    for (const char* name : {"", "sum", "sum64", "SUM8", "sum8 ", "neg", "not4", "xor8"}) {
        EXPECT_FALSE(FindChecksumForm(name)) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace kestrum
