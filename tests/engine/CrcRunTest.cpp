// A CRC computed by the run as it adds up a file or an image: the same as the
// CRC of the units it is fed (each unit most significant byte first, an
// image's gaps as the fill byte), whatever the number of readers, with a
// stored stretch left out of both the CRC and the total.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Crc.h"
#include "engine/ImageSum.h"
#include "engine/MemoryImage.h"
#include "engine/SumRun.h"
#include "engine/UnitReader.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/RangeParam.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

// What the run is expected to give for bytes as they lie in the range.
struct TExpected {
    std::int64_t total = 0;
    std::uint64_t crc = 0;
};

TExpected Expected(const TParam& param, const std::vector<std::uint8_t>& range, const TCrc& crc,
                   std::uint64_t skipOffset, std::uint64_t skipCount) {
    TExpected expected;
    std::vector<std::uint8_t> fed;
    const auto unit = static_cast<std::size_t>(param.UnitSize);
    for (std::size_t at = 0; at + unit <= range.size(); at += unit) {
        if (at >= skipOffset && at < skipOffset + skipCount) {
            continue;
        }
        std::uint8_t bytes[4];
        std::copy_n(range.begin() + static_cast<std::ptrdiff_t>(at), unit, bytes);
        if (param.LittleEndian) {
            ReverseUnitBytes(param, bytes);
        }
        expected.total += DecodeUnit(param, bytes);
        fed.insert(fed.end(), bytes, bytes + unit);
    }
    // The tables' way, which the engine's tests hold to the definition.
    const TCrc portable(crc.Model(), CrcVersions().back());
    expected.crc = portable.Of(fed.data(), fed.size());
    return expected;
}

using test::RandomBytes;

const char* const kModels[] = {"CRC-32/ISO-HDLC", "CRC-32/MPEG-2", "CRC-16/XMODEM", "CRC-12/UMTS",
                               "CRC-5/USB"};

TEST(CrcRunTest, AFileRunGivesTheCrcOfItsUnitsOnAnyNumberOfReaders) {
    // Three blocks and a bit, so that up to eight readers take blocks in
    // turn and the last block is short.
    const std::size_t size = 3 * kSumBlockBytes + 4100;
    const std::vector<std::uint8_t> bytes = RandomBytes(size, 17);
    test::TempDir dir;
    const std::string path = dir.Write("data.bin", bytes);
    const TOpenFile file(path);
    struct TCase {
        std::uint32_t first, count;  // a whole number of units
        std::uint64_t skipOffset, skipCount;
    };
    const std::uint32_t block = static_cast<std::uint32_t>(kSumBlockBytes);
    const TCase cases[] = {
        {0, 0, 0, 0},
        {4, 12, 0, 0},
        {0, static_cast<std::uint32_t>(size) - 4, 0, 0},
        {36, 3 * block + 1000, 0, 0},
        {36, 3 * block + 1000, 3 * block + 996, 4},       // stored at the end
        {8, 2 * block + 40, 0, 4},                        // at the start
        {8, 2 * block + 40, block - 8, 8},                // across a block boundary
        {1000, 2 * block, 2 * block - 1000 - 4, 4 * 40},  // into the next block
    };
    // Reflected, plain, and the one whose output is reflected and input not.
    for (const char* name : {"CRC-32/ISO-HDLC", "CRC-32/MPEG-2", "CRC-12/UMTS"}) {
        const TCrcModel model = FindCrc(name)->Model;
        for (const int unit : {1, 2, 4}) {
            for (const bool little : {false, true}) {
                for (const TCase& c : cases) {
                    const TParam param = test::RangeParam(path, c.first, c.first + c.count - 1,
                                                          unit, little, little && unit == 2);
                    const std::vector<std::uint8_t> range(bytes.begin() + c.first,
                                                          bytes.begin() + c.first + c.count);
                    const TExpected expected =
                        Expected(param, range, TCrc(model), c.skipOffset, c.skipCount);
                    for (const TCrcVersion& version : CrcVersions()) {
                        const TCrc crc(model, version);
                        for (const int readers : {1, 2, 3, 8}) {
                            SCOPED_TRACE(std::string(name) + " " + version.Name + " unit " +
                                         std::to_string(unit) + (little ? " little" : " big") +
                                         " from " + std::to_string(c.first) + " count " +
                                         std::to_string(c.count) + " skip " +
                                         std::to_string(c.skipOffset) + " readers " +
                                         std::to_string(readers));
                            const TRunTotals totals =
                                RunRange(param, file.Handle(), {&crc, c.skipOffset, c.skipCount},
                                         nullptr, readers);
                            ASSERT_EQ(totals.Crc, expected.crc);
                            ASSERT_EQ(totals.Total, expected.total);
                        }
                    }
                }
            }
        }
    }
}

TEST(CrcRunTest, AnImageGivesTheCrcOfItsBytesWithTheGapsFilled) {
    // Pieces that cut units, gaps of every length modulo 4, one long gap.
    const std::vector<std::uint8_t> data = RandomBytes(20000, 5);
    TImageBuilder builder(0);
    builder.Add(0x1003, data.data(), 5001);
    builder.Add(0x2390, data.data() + 5001, 7);
    builder.Add(0x2399, data.data() + 5008, 8000);
    builder.Add(0x50000, data.data() + 13008, 6000);
    const TMemoryImage image = std::move(builder).Finish();
    const std::uint8_t fill = 0x5A;
    struct TCase {
        std::uint32_t first, last;
        std::uint64_t skipOffset, skipCount;
    };
    const TCase cases[] = {
        {0x1000, 0x1003, 0, 0},
        {0x1000, 0x51F7, 0, 0},
        {0x1004, 0x4313, 0x1390, 8},
        {0x0FF0, 0x5196F, 0, 0},
        {0x0FF0, 0x5196F, 0x4FF0 + 0x1000, 64},
        {0x0FF0, 0x5196F, 0x50970, 16},
        {0x2394, 0x239B, 4, 4},
    };
    for (const char* name : kModels) {
        const TCrc crc(FindCrc(name)->Model);
        for (const int unit : {1, 2, 4}) {
            for (const bool little : {false, true}) {
                for (const TCase& c : cases) {
                    SCOPED_TRACE(std::string(name) + " unit " + std::to_string(unit) +
                                 (little ? " little" : " big") + " from " +
                                 std::to_string(c.first) + " skip " + std::to_string(c.skipOffset));
                    const TParam param = test::RangeParam(c.first, c.last, unit, little, false);
                    std::vector<std::uint8_t> range;
                    std::uint64_t filled = 0;
                    for (std::uint64_t at = c.first; at <= c.last; ++at) {
                        const auto byte = image.ByteAt(static_cast<std::uint32_t>(at));
                        const std::uint64_t offset = at - c.first;
                        if (!byte &&
                            (offset < c.skipOffset || offset >= c.skipOffset + c.skipCount)) {
                            ++filled;
                        }
                        range.push_back(byte.value_or(fill));
                    }
                    const TExpected expected =
                        Expected(param, range, crc, c.skipOffset, c.skipCount);
                    const TSumResult total =
                        SumImage(image, param, fill, {&crc, c.skipOffset, c.skipCount});
                    ASSERT_TRUE(total.Crc);
                    EXPECT_EQ(total.Crc->Value, expected.crc);
                    EXPECT_EQ(total.Total, expected.total);
                    EXPECT_EQ(total.Filled, filled);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrum
