#include "engine/UnitReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

TParam Decoding(std::int32_t unit, bool little, bool isSigned) {
    TParam param;
    param.UnitSize = unit;
    param.LittleEndian = little;
    param.Signed = isSigned;
    param.BeginAddress = 0;
    param.EndAddress = unit - 1;
    return param;
}

TEST(UnitReaderTest, DecodesEachUnitSizeOrderAndSign) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool little, isSigned;
        std::int64_t expected;
    };
    const Case cases[] = {
        {{0x0A, 0x0B}, false, false, 0x0A0B},
        {{0x0A, 0x0B}, true, false, 0x0B0A},
        {{0xFF, 0xFE}, false, false, 0xFFFE},
        {{0xFF, 0xFE}, false, true, -2},
        {{0xFF, 0xFE}, true, true, -257},
        {{0xFF, 0xFE}, true, false, 0xFEFF},
        {{0x80, 0x00, 0x00, 0x00}, false, true, -2147483648LL},
        {{0x80, 0x00, 0x00, 0x00}, false, false, 2147483648LL},
        {{0x80, 0x00, 0x00, 0x00}, true, true, 128},
        {{0x80, 0x00, 0x00, 0x00}, true, false, 128},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, false, 0xFFFFFFFFLL},
        {{0xFF, 0xFF, 0xFF, 0xFF}, true, true, -1},
        {{0x12, 0x34, 0x56, 0x78}, true, false, 0x78563412},
        {{0x80}, false, true, -128},
        {{0x80}, true, true, -128},
        {{0x80}, false, false, 128},
        {{0x7F}, true, true, 127},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const auto unit = static_cast<std::int32_t>(c.bytes.size());
        const TParam param = Decoding(unit, c.little, c.isSigned);
        SCOPED_TRACE(testing::Message()
                     << "unit " << unit << (c.little ? " little" : " big")
                     << (c.isSigned ? " signed" : " unsigned") << " first " << int{c.bytes[0]});
        const TOpenFile file(dir.Write("unit.bin", c.bytes));
        std::int64_t value = 0;
        ASSERT_TRUE(ReadUnit(param, file.Handle(), value));
        EXPECT_EQ(value, c.expected);
        EXPECT_FALSE(ReadUnit(param, file.Handle(), value));
    }
}

TEST(UnitReaderTest, ReverseUnitBytesTouchesOnlyTheUnit) {
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(ReverseUnitBytes(Decoding(1, true, false), bytes));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(ReverseUnitBytes(Decoding(2, true, false), bytes));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{2, 1, 3, 4}));
    EXPECT_TRUE(ReverseUnitBytes(Decoding(4, true, false), bytes));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{4, 3, 1, 2}));
}

TEST(UnitReaderTest, StopsAfterTheEndAddressWithoutReading) {
    test::TempDir dir;
    const TOpenFile file(dir.Write("data.bin", {1, 2, 3, 4, 5, 6, 7, 8}));
    TParam param = Decoding(2, false, false);
    param.BeginAddress = 1;
    param.EndAddress = 4;
    ASSERT_TRUE(FileSeek(file.Handle(), 1));
    std::int64_t value = 0;
    ASSERT_TRUE(ReadUnit(param, file.Handle(), value));
    EXPECT_EQ(value, 0x0203);
    ASSERT_TRUE(ReadUnit(param, file.Handle(), value));
    EXPECT_EQ(value, 0x0405);
    value = 99;
    EXPECT_FALSE(ReadUnit(param, file.Handle(), value));
    EXPECT_EQ(value, 99);
    EXPECT_EQ(FilePosition(file.Handle()), 5);
}

TEST(UnitReaderTest, PartialUnitAtTheEndOfFileFails) {
    test::TempDir dir;
    const TOpenFile file(dir.Write("short.bin", {1, 2, 3}));
    TParam param = Decoding(4, false, false);
    std::int64_t value = 0;
    try {
        ReadUnit(param, file.Handle(), value);
        ADD_FAILURE() << "no failure";
    } catch (const ESumError& e) {
        EXPECT_STREQ(e.what(), "終了アドレスが不正です。");
    }
    param.UnitSize = 3;  // never stored by validation
    ASSERT_TRUE(FileSeek(file.Handle(), 0));
    EXPECT_THROW(ReadUnit(param, file.Handle(), value), ESumError);
}

}  // namespace
}  // namespace kestrum
