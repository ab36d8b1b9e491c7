// Summing an image must give what a plain loop gives over its bytes with the
// gaps filled, for every unit, byte order and sign, over ranges that start and
// end in data and in gaps, cut units at segment edges and cross 80000000, and
// over a large piece added on several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/BlockSummer.h"
#include "engine/ImageMessages.h"
#include "engine/ImageSum.h"
#include "engine/Messages.h"
#include "engine/UnitReader.h"
#include "engine/Validation.h"
#include "tests/support/RangeParam.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

struct TPiece {
    std::uint32_t address;
    std::size_t size;
};

// Random bytes at the given places, built as a parser builds them.
TMemoryImage RandomImage(const std::vector<TPiece>& pieces) {
    std::mt19937 random(22);
    TImageBuilder builder(0);
    for (const TPiece& piece : pieces) {
        std::vector<std::uint8_t> bytes(piece.size);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        builder.Add(piece.address, bytes.data(), bytes.size());
    }
    return std::move(builder).Finish();
}

// The total and filled count of a byte-by-byte walk, with ReadUnit's decoding.
TSumResult Reference(const TMemoryImage& image, const TParam& param, std::uint8_t fill) {
    TSumResult result;
    const TAddressRange range = ImageRange(param);
    for (std::uint64_t at = range.First; at <= range.Last; at += param.UnitSize) {
        std::uint8_t unit[4];
        for (int k = 0; k < param.UnitSize; ++k) {
            const auto byte = image.ByteAt(static_cast<std::uint32_t>(at + k));
            result.Filled += byte ? 0 : 1;
            unit[k] = byte.value_or(fill);
        }
        if (param.LittleEndian) {
            ReverseUnitBytes(param, unit);
        }
        result.Total += DecodeUnit(param, unit);
    }
    return result;
}

TEST(ImageSumTest, EqualsAByteByByteWalkWithTheGapsFilled) {
    // Segments that end and start at odd addresses, one across 80000000, one
    // at the very top; built out of order, two of them touching.
    const TMemoryImage image = RandomImage({{0x1003, 5000},
                                            {0x7FFFF001, 0x2003},
                                            {0x0, 3},
                                            {0xFFFFFFF0, 16},
                                            {0x3001, 1},
                                            {0x238B, 7}});
    const TAddressRange ranges[] = {
        {0x0, 0x3},                // data, then a one-byte gap
        {0x1003, 0x1003 + 4999},   // exactly one segment
        {0x1001, 0x3004},          // gaps around data, units cut at the edges
        {0x7FFFE000, 0x80000FFF},  // across 80000000
        {0x7FFFF001, 0x80001004},  // from a segment's start to past its end
        {0xFFFFFF00, 0xFFFFFFFF},  // up to the last address
        {0x0, 0x4FFF},
    };
    for (const TAddressRange& range : ranges) {
        for (const int unit : {1, 2, 4}) {
            for (const bool little : {false, true}) {
                for (const bool isSigned : {false, true}) {
                    for (const std::uint8_t fill :
                         {std::uint8_t{0xFF}, std::uint8_t{0x00}, std::uint8_t{0x80}}) {
                        const TParam param =
                            test::RangeParam(range.First, range.Last, unit, little, isSigned);
                        if (!IsImageRangeValid(param)) {
                            continue;
                        }
                        const TSumResult expected = Reference(image, param, fill);
                        const TSumResult got = SumImage(image, param, fill);
                        EXPECT_EQ(got.Total, expected.Total)
                            << std::hex << range.First << ".." << range.Last << std::dec << " unit "
                            << unit << " little " << little << " signed " << isSigned << " fill "
                            << int{fill};
                        EXPECT_EQ(got.Filled, expected.Filled);
                    }
                }
            }
        }
    }
}

// A piece of several MiB is added on several threads, each a part of its own
// from a unit boundary: the same total as a plain loop, with the sign taken
// off in each part, the last part taking what the others leave.
TEST(ImageSumTest, ALargePieceAddsUpOnSeveralThreadsAsOnOne) {
    const std::size_t size = (std::size_t{9} << 20) + 40;
    const TMemoryImage image = RandomImage({{0x1000, size}});
    const std::uint8_t* bytes = image.Bytes(image.Segments().front());
    const struct {
        int unit;
        bool little, isSigned;
    } ways[] = {{1, false, true}, {2, true, true}, {4, false, true}, {4, true, false}};
    for (const auto& w : ways) {
        const TParam param =
            test::RangeParam(0x1001, 0x1000 + size - 1 - 11, w.unit, w.little, w.isSigned);
        std::int64_t expected = 0;
        for (std::size_t at = 1; at + 11 < size; at += static_cast<std::size_t>(w.unit)) {
            std::uint8_t unit[4];
            std::copy(bytes + at, bytes + at + w.unit, unit);
            if (w.little) {
                ReverseUnitBytes(param, unit);
            }
            expected += DecodeUnit(param, unit);
        }
        SCOPED_TRACE("unit " + std::to_string(w.unit) + " little " + std::to_string(w.little) +
                     " signed " + std::to_string(w.isSigned));
        const std::size_t whole =
            (size - 12) / static_cast<std::size_t>(w.unit) * static_cast<std::size_t>(w.unit);
        for (const int threads : {1, 2, 3, 8}) {
            EXPECT_EQ(SumUnitsOnThreads(param, bytes + 1, whole, threads), expected) << threads;
        }
        EXPECT_EQ(SumImage(image, param, 0xFF).Total, expected);
    }
}

TEST(ImageSumTest, TheWholeAddressSpaceCostsNoMoreThanItsData) {
    const TMemoryImage image = RandomImage({{0x10, 4}, {0x90000000, 4}});
    EXPECT_EQ(image.DataBytes(), 8u);
    const TParam param = test::RangeParam(0, 0xFFFFFFFF, 4, false, false);
    ASSERT_TRUE(IsImageRangeValid(param));
    const TSumResult got = SumImage(image, param, 0xFF);
    EXPECT_EQ(got.Filled, (std::uint64_t{1} << 32) - 8);
    std::int64_t data = 0;
    for (const std::uint32_t at : {0x10u, 0x90000000u}) {
        data += ImageUnit(image, param, at, 0xFF);
    }
    // Every other unit is FFFFFFFF.
    EXPECT_EQ(got.Total, data + ((std::int64_t{1} << 30) - 2) * 0xFFFFFFFFll);
}

TEST(ImageSumTest, ARangeWithoutDataFails) {
    const TMemoryImage image = RandomImage({{0x100, 16}, {0x200, 16}});
    for (const TAddressRange range :
         {TAddressRange{0, 0xFF}, TAddressRange{0x110, 0x1FF}, TAddressRange{0x210, 0xFFFFFFFF}}) {
        try {
            SumImage(image, test::RangeParam(range.First, range.Last, 1, false, false), 0xFF);
            ADD_FAILURE() << std::hex << range.First;
        } catch (const ESumError& e) {
            EXPECT_STREQ(e.what(), msg::kImageNoData);
        }
    }
    EXPECT_THROW(SumImage(TMemoryImage{}, test::RangeParam(0, 0, 1, false, false), 0xFF),
                 ESumError);
}

TEST(ImageSumTest, FirstGapAndTheBoundaryUnits) {
    const TMemoryImage image = RandomImage({{0x100, 16}, {0x120, 16}});
    EXPECT_EQ(FirstGap(image, {0x100, 0x10F}), std::nullopt);
    EXPECT_EQ(FirstGap(image, {0x100, 0x12F}), (TAddressRange{0x110, 0x11F}));
    EXPECT_EQ(FirstGap(image, {0x0, 0x12F}), (TAddressRange{0x0, 0xFF}));
    EXPECT_EQ(FirstGap(image, {0x128, 0xFFFFFFFF}), (TAddressRange{0x130, 0xFFFFFFFF}));

    // A unit half in data, half in the gap: the gap's bytes are the fill byte.
    const std::uint8_t last = *image.ByteAt(0x10F);
    const TParam big = test::RangeParam(0x10E, 0x111, 2, false, false);
    EXPECT_EQ(ImageUnit(image, big, 0x10F, 0xA5), last * 256 + 0xA5);
    const TParam little = test::RangeParam(0x10E, 0x111, 2, true, false);
    EXPECT_EQ(ImageUnit(image, little, 0x10F, 0xA5), 0xA5 * 256 + last);
}

TEST(ImageRangeTest, UnsignedWithWholeUnits) {
    const struct {
        std::uint32_t first, last;
        int unit;
        bool expected;
    } cases[] = {
        {0, 0xFFFFFFFF, 4, true},  // 2^32 bytes
        {0, 0xFFFFFFFF, 1, true},
        {0x7FFFFFFF, 0x80000000, 2, true},
        {0x80000000, 0x7FFFFFFF, 1, false},
        {0x10, 0x12, 2, false},
        {0x10, 0x10, 1, true},
        {0x10, 0x13, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsImageRangeValid(test::RangeParam(c.first, c.last, c.unit, false, false)),
                  c.expected)
            << std::hex << c.first << ".." << c.last << " unit " << c.unit;
    }
}

TEST(ImageRangeTest, ValidationForAnImageComparesUnsigned) {
    const test::TempDir dir;
    TParam param;
    TInputs inputs;
    inputs.FileText = dir.Write("image.hex", {});
    inputs.BeginText = "7FFFFFF0";
    inputs.EndText = "8000000F";
    std::string error;
    EXPECT_FALSE(ValidateInput(param, inputs, &error));
    EXPECT_EQ(error, msg::kBadRange);
    EXPECT_TRUE(ValidateInput(param, inputs, &error, TAddressing::Image)) << error;
}

}  // namespace
}  // namespace kestrum
