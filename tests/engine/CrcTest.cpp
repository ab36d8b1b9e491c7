// The CRC engine: every catalogue entry gives its published check value on
// every version of the loop; the fast ways agree with the bit-by-bit
// definition for any model, length, alignment and unit order; registers of
// pieces join as the whole; the catalogue's names and the parameter text.
#include "engine/Crc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/CrcModel.h"
#include "tests/support/RandomBytes.h"

namespace kestrum {
namespace {

// The nine ASCII digits that catalogue check values are computed over. Written as single
// characters, they have no terminating zero, so sizeof gives 9; a string literal would feed a
// tenth byte.
const std::uint8_t kCheckInput[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

using test::RandomBytes;

// What the CRC is fed from units of unitBytes: each unit's bytes reversed.
std::vector<std::uint8_t> Fed(const std::uint8_t* bytes, std::size_t count, int unitBytes) {
    std::vector<std::uint8_t> fed(bytes, bytes + count);
    const auto unit = static_cast<std::size_t>(unitBytes);
    // Bytes after the last whole unit stay as they are. The bytes 01 02 03 04 become 02 01 04 03
    // with units of two and 04 03 02 01 with units of four; units of one change nothing.
    for (std::size_t i = 0; i + unit <= count; i += unit) {
        std::reverse(fed.begin() + static_cast<std::ptrdiff_t>(i),
                     fed.begin() + static_cast<std::ptrdiff_t>(i + unit));
    }
    return fed;
}

TEST(CrcTest, EveryCatalogueEntryAndAliasGivesItsCheckValueOnEveryVersion) {
    ASSERT_EQ(CrcCatalogue().size(), 111u);
    // Expected in CrcRunTest.cpp takes the last version as its portable reference, so the order of
    // the versions matters beyond this test.
    EXPECT_STREQ(CrcVersions().back().Name, "table");
    for (const TCrcCatalogueEntry& entry : CrcCatalogue()) {
        SCOPED_TRACE(std::string(entry.Name));
        EXPECT_EQ(CrcBitwise(entry.Model, kCheckInput, sizeof kCheckInput), entry.Check);
        for (const TCrcVersion& version : CrcVersions()) {
            EXPECT_EQ(TCrc(entry.Model, version).Of(kCheckInput, sizeof kCheckInput), entry.Check)
                << version.Name;
        }
        // Addresses are compared, not contents: the lookup must return this very entry, so a name
        // or alias shared by two entries fails for one of them.
        EXPECT_EQ(FindCrc(entry.Name), &entry);
        std::string_view aliases = entry.Aliases;
        // Aliases are parted by single blanks. For the last one find gives npos, and substr(0,
        // npos) takes all that is left. The end must be handled apart, as npos + 1 wraps to 0 and
        // would yield the same text for ever.
        while (!aliases.empty()) {
            const std::size_t blank = aliases.find(' ');
            EXPECT_EQ(FindCrc(aliases.substr(0, blank)), &entry) << aliases.substr(0, blank);
            aliases = blank == std::string_view::npos ? "" : aliases.substr(blank + 1);
        }
    }
}

TEST(CrcTest, NamesAreFoundRegardlessOfCaseAndUnknownOnesAreNot) {
    ASSERT_NE(FindCrc("crc-32/iso-hdlc"), nullptr);
    EXPECT_EQ(FindCrc("crc-32/iso-hdlc")->Check, 0xCBF43926u);
    EXPECT_EQ(FindCrc("pkzip"), FindCrc("CRC-32/ISO-HDLC"));
    EXPECT_EQ(FindCrc("Modbus"), FindCrc("CRC-16/MODBUS"));
    // A blank only separates aliases, so the names with one inside or at the end must fail;
    // searching the alias text as one string could wrongly accept them.
    for (const char* name :
         {"", "CRC-32/", "CRC", "CRC-32 ", "MAXIM DOW-CRC", "CRC-8/MAXIM DOW-CRC"}) {
        EXPECT_EQ(FindCrc(name), nullptr) << name;
    }
}

// The ways against the definition: models of every width, reflected or not
// (and one with refin and refout apart), lengths around the fold's 16 and
// 128-byte steps and its two-step threshold, odd start addresses, every unit
// order.
TEST(CrcTest, FastWaysAgreeWithTheDefinitionForAnyModelLengthAndUnitOrder) {
    const std::vector<std::uint8_t> bytes = RandomBytes(5000, 11);
    // Fixed seeds, and the left-to-right evaluation of a braced list, give the same models on each
    // run, so a failure can be repeated.
    std::mt19937_64 random(5);
    std::vector<TCrcModel> models;
    for (int width = 1; width <= 64; ++width) {
        for (int refin = 0; refin < 2; ++refin) {
            const std::uint64_t mask = CrcMask(width);
            // The lowest bit of the polynomial is forced on, so it is never zero; at width 1 it is
            // always 1. refout equals refin except at widths divisible by 3, where it is the
            // opposite: width 12 with refin false gets refout true, width 8 keeps both alike.
            models.push_back({width, (random() & mask) | 1u, random() & mask, refin == 1,
                              (width % 3 == 0) != (refin == 1), random() & mask});
        }
    }
    models.push_back(FindCrc("CRC-32/ISO-HDLC")->Model);
    models.push_back(FindCrc("CRC-32/MPEG-2")->Model);
    models.push_back(FindCrc("CRC-64/XZ")->Model);
    // Each length is a multiple of 4, so units of 1, 2 and 4 bytes all divide it and Fed leaves no
    // bytes unreversed.
    const std::size_t lengths[] = {0, 4, 12, 16, 100, 252, 256, 260, 384, 1020, 1028, 4996};
    for (const TCrcModel& model : models) {
        SCOPED_TRACE(FormatCrcModel(model));
        for (const TCrcVersion& version : CrcVersions()) {
            const TCrc crc(model, version);
            for (const int unit : {1, 2, 4}) {
                for (const std::size_t length : lengths) {
                    // The start moves with the length through offsets 0, 1 and 2: 384 starts at 0,
                    // 256 at 1, 260 at 2. The longest run ends at 1 + 4996, still inside the 5000
                    // bytes.
                    const std::size_t at = length % 3;
                    const std::vector<std::uint8_t> fed = Fed(bytes.data() + at, length, unit);
                    // The engine gets the bytes as stored and is told the unit; the definition
                    // gets them already reversed by Fed.
                    ASSERT_EQ(crc.Of(bytes.data() + at, length, unit),
                              CrcBitwise(model, fed.data(), fed.size()))
                        << version.Name << " unit " << unit << " length " << length;
                }
            }
        }
    }
}

// Pieces computed apart and joined, as the readers' blocks are; runs of fill
// at once, as an image's gaps are; Combine of the values.
TEST(CrcTest, PiecesJoinAsTheWholeAndFillRunsAsTheirBytes) {
    const std::vector<std::uint8_t> bytes = RandomBytes(70000, 3);
    for (const char* name : {"CRC-32/ISO-HDLC", "CRC-16/IBM-3740", "CRC-12/UMTS", "CRC-5/USB",
                             "CRC-64/ECMA-182", "CRC-24/OPENPGP"}) {
        SCOPED_TRACE(name);
        const TCrc crc(FindCrc(name)->Model);
        const std::uint64_t whole = crc.Of(bytes.data(), bytes.size());
        // The first and last cuts leave one piece empty, which must not alter the result.
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{4099},
                                      std::size_t{65536}, bytes.size()}) {
            const std::uint8_t* second = bytes.data() + cut;
            const std::size_t rest = bytes.size() - cut;
            const std::uint64_t first = crc.Add(crc.Start(), bytes.data(), cut);
            // The second piece starts from register 0, not from Start, because the initial value
            // may enter the joined register only once. Append needs the second piece's length to
            // carry the first register past it.
            EXPECT_EQ(crc.Value(crc.Append(first, crc.Add(0, second, rest), rest)), whole) << cut;
            // Combine works on finished values instead, each with its own initial value and final
            // XOR already applied.
            EXPECT_EQ(crc.Combine(crc.Of(bytes.data(), cut), crc.Of(second, rest), rest), whole)
                << cut;
        }
        for (const std::uint64_t count : {0u, 1u, 64u, 65u, 1000u, 65537u}) {
            const std::vector<std::uint8_t> fill(count, 0xA5);
            // Seven bytes go in first, so the fill continues a register in mid-run rather than a
            // fresh one.
            const std::uint64_t prefix = crc.Add(crc.Start(), bytes.data(), 7);
            EXPECT_EQ(crc.AddFill(prefix, 0xA5, count), crc.Add(prefix, fill.data(), fill.size()))
                << count;
        }
    }
}

TEST(CrcTest, ParameterTextsAreReadOrRefused) {
    const std::optional<TCrcModel> zlib = ParseCrcModel(
        "width=32,poly=04C11DB7,init=FFFFFFFF,refin=true,refout=true,xorout=FFFFFFFF");
    ASSERT_TRUE(zlib);
    EXPECT_EQ(*zlib, FindCrc("CRC-32")->Model);
    EXPECT_EQ(FindCrcModel(*zlib), FindCrc("CRC-32"));
    // Keys may come in any order and case, and those left out count as zero or false, which is
    // just what XMODEM has.
    const std::optional<TCrcModel> xmodem = ParseCrcModel("poly=1021,WIDTH=16");
    ASSERT_TRUE(xmodem);
    EXPECT_EQ(*xmodem, FindCrc("XMODEM")->Model);
    // Hex values are padded to the width: 16 bits give four digits, so a zero xorout is written
    // 0000.
    EXPECT_EQ(FormatCrcModel(FindCrc("CRC-16/MODBUS")->Model),
              "width=16,poly=8005,init=FFFF,refin=true,refout=true,xorout=0000");
    EXPECT_EQ(ParseCrcModel(FormatCrcModel(FindCrc("CRC-64/XZ")->Model)),
              FindCrc("CRC-64/XZ")->Model);
    // Values must fit the width: 107 and 100 need nine bits where eight are allowed. A key given
    // twice is refused even with the same value, and the last text is refused for its length,
    // since 7 itself would fit.
    for (const char* bad :
         {"", "width=32", "poly=07", "width=0,poly=1", "width=65,poly=1", "width=8,poly=107",
          "width=8,poly=07,init=100", "width=8,poly=07,refin=yes", "width=8,poly=07,width=8",
          "width=8,poly=07,", "width=8,poly=07,size=1", "width=8,poly=0x07", "width=8,poly",
          "width=x8,poly=07", "width=8,poly=00000000000000007"}) {
        EXPECT_FALSE(ParseCrcModel(bad)) << bad;
    }
}

}  // namespace
}  // namespace kestrum
