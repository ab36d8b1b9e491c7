#include "engine/Validation.h"
#include "texts/Texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

TEST(ConvertAddressTest, AcceptsHexDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"1F", 31},
        {"1f", 31},
        {"aBcDeF", 0xABCDEF},
        {"000000001F", 31},  // any number of leading zeros
        {"0000000100", 256},
        {"7FFFFFFF", 0x7FFFFFFF},
        {"80000000", INT32_MIN},
        {"FFFFFFFF", -1},
        {"0FFFFFFFF", -1},
        {"100000000", std::nullopt},  // above FFFFFFFF
        {"FFFFFFFFF", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"G", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertAddress(c.text), c.expected) << "text \"" << c.text << '"';
    }
    EXPECT_EQ(ConvertAddress(std::string_view("1\0", 2)), std::nullopt) << "embedded NUL";
}

TEST(IsRangeValidTest, SignedThirtyTwoBitArithmetic) {
    struct Case {
        std::int32_t begin, end, unit;
        bool expected;
    };
    const Case cases[] = {
        {0, 3, 1, true},
        {0, 3, 2, true},
        {0, 3, 4, true},
        {0, 2, 2, false},
        {0, 2, 4, false},
        {1, 2, 2, true},  // units need not be aligned
        {5, 5, 1, true},
        {5, 5, 2, false},
        {4, 3, 1, false},
        {0, -1, 1, false},  // end FFFFFFFF is below the start
        // Start 80000000, end 7FFFFFFF: the length 2^32 wraps to 0.
        {INT32_MIN, INT32_MAX, 4, true},
        {0, INT32_MAX, 4, true},  // length 2^31 wraps to INT32_MIN
        {INT32_MIN, INT32_MIN, 1, true},
        {0, 3, 0, false},  // no unit stored yet
        {0, 3, 3, false},
        {0, 3, -1, false},
    };
    for (const Case& c : cases) {
        TParam param;
        param.BeginAddress = c.begin;
        param.EndAddress = c.end;
        param.UnitSize = c.unit;
        EXPECT_EQ(IsRangeValid(param), c.expected)
            << c.begin << ".." << c.end << " unit " << c.unit;
    }
}

TEST(IsFileValidTest, NeedsAnExistingNonDirectory) {
    test::TempDir dir;
    TParam param;
    EXPECT_FALSE(IsFileValid(param));
    param.TargetFileName = dir.Write("data.bin", {1, 2});
    EXPECT_TRUE(IsFileValid(param));
    param.TargetFileName = dir.Path("missing.bin");
    EXPECT_FALSE(IsFileValid(param));
    param.TargetFileName = dir.Path("");
    EXPECT_FALSE(IsFileValid(param));
    // Not trimmed. (Built up by append: GCC 12 for MinGW takes a literal put
    // before a string for overlapping copies, -Wrestrict.)
    param.TargetFileName = std::string(1, ' ').append(dir.Write("data.bin", {1}));
    EXPECT_FALSE(IsFileValid(param));
}

class ValidateInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_.Write("data.bin", {0, 1, 2, 3});
        earlier_.TargetFileName = "earlier";
        earlier_.LittleEndian = true;
        earlier_.Signed = true;
        earlier_.BeginAddress = 0x10;
        earlier_.EndAddress = 0x1F;
        earlier_.UnitSize = 4;
    }
    TInputs Good() const { return TInputs{1, file_, 0, 0, "0", "3"}; }

    test::TempDir dir_;
    std::string file_;
    TParam earlier_;
};

TEST_F(ValidateInputTest, FillsEveryMemberOnSuccess) {
    TParam param = earlier_;
    std::string error = "stale";
    EXPECT_TRUE(ValidateInput(param, TInputs{2, file_, 1, 1, "a", "1D"}, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(param.UnitSize, 4);
    EXPECT_EQ(param.TargetFileName, file_);
    EXPECT_TRUE(param.LittleEndian);
    EXPECT_TRUE(param.Signed);
    EXPECT_EQ(param.BeginAddress, 0xA);
    EXPECT_EQ(param.EndAddress, 0x1D);

    // Index -1 (or anything but 1) of a choice means its first item.
    EXPECT_TRUE(ValidateInput(param, TInputs{0, file_, -1, -1, "0", "0"}));
    EXPECT_FALSE(param.LittleEndian);
    EXPECT_FALSE(param.Signed);
    EXPECT_EQ(param.UnitSize, 1);
}

// Each failure stops at its step: the members after it keep what an earlier
// validation stored. Every failure text is checked word for word here.
TEST_F(ValidateInputTest, StopsAtTheFirstFailureWithItsText) {
    struct Case {
        const char* what;
        TInputs inputs;
        const char* text;
        TParam expected;
    };
    const Case cases[] = {
        // No unit: size 0 is recorded and every step runs up to the range test.
        {"no unit selected",
         {-1, file_, 1, 0, "0", "3"},
         "ユニットを選択して下さい。",
         {file_, true, false, 0, 3, 0}},
        {"unit index 3",
         {3, file_, 0, 1, "1", "2"},
         "ユニットを選択して下さい。",
         {file_, false, true, 1, 2, 0}},
        {"no unit and a bad address: the address is named first",
         {-1, file_, 0, 0, "0", "x"},
         "有効な開始・終了アドレスを16進数で入力して下さい。",
         {file_, false, false, 0, 0x1F, 0}},
        {"no unit and no file: the file is named first",
         {-1, "", 0, 0, "0", "3"},
         "正しいファイルを指定して下さい。",
         {"", true, true, 0x10, 0x1F, 0}},
        {"empty file text, addresses not read",
         {1, "", 0, 0, "bad", "bad"},
         "正しいファイルを指定して下さい。",
         {"", true, true, 0x10, 0x1F, 2}},
        {"directory",
         {0, dir_.Path(""), 0, 0, "0", "3"},
         "正しいファイルを指定して下さい。",
         {dir_.Path(""), true, true, 0x10, 0x1F, 1}},
        {"rejected start",
         {1, file_, 0, 0, "0x0", "3"},
         "有効な開始・終了アドレスを16進数で入力して下さい。\n"
         "アドレスには「0x」を付けずに、16進数の数字だけを入力して下さい。",
         {file_, false, false, 0x10, 0x1F, 2}},
        {"rejected end",
         {1, file_, 1, 0, "2", " 3"},
         "有効な開始・終了アドレスを16進数で入力して下さい。\n"
         "アドレスの前後や間に空白を入れないで下さい。",
         {file_, true, false, 2, 0x1F, 2}},
        {"range not a multiple of the unit",
         {1, file_, 0, 1, "0", "2"},
         "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。\n"
         "範囲の長さは 3 バイトです。終了アドレスを 3 にするとユニットの倍数になります。",
         {file_, false, true, 0, 2, 2}},
        {"end before start",
         {0, file_, 0, 0, "0", "FFFFFFFF"},
         "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。",
         {file_, false, false, 0, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TParam param = earlier_;
        std::string error;
        EXPECT_FALSE(ValidateInput(param, c.inputs, &error));
        EXPECT_EQ(error, c.text);
        EXPECT_EQ(param.TargetFileName, c.expected.TargetFileName);
        EXPECT_EQ(param.LittleEndian, c.expected.LittleEndian);
        EXPECT_EQ(param.Signed, c.expected.Signed);
        EXPECT_EQ(param.BeginAddress, c.expected.BeginAddress);
        EXPECT_EQ(param.EndAddress, c.expected.EndAddress);
        EXPECT_EQ(param.UnitSize, c.expected.UnitSize);
    }
}

TEST_F(ValidateInputTest, InvalidFileJudgesEarlierAddressesWithTheNewUnit) {
    TParam param = earlier_;  // 10..1F: 16 bytes
    TInputs inputs = Good();
    inputs.FileText = dir_.Path("missing");
    inputs.UnitIndex = 0;
    EXPECT_FALSE(ValidateInput(param, inputs));
    EXPECT_TRUE(IsRangeValid(param));
    param.EndAddress = 0x1E;  // 15 bytes: not a multiple of 2
    inputs.UnitIndex = 1;
    EXPECT_FALSE(ValidateInput(param, inputs));
    EXPECT_FALSE(IsRangeValid(param));
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

// A rejected address says what stands in its way when it is a prefix or a blank.
TEST(FailureTextTest, ARejectedAddressNamesAPrefixOrABlank) {
    const std::string plain = msg::kBadAddressText;
    const std::string prefix = plain + "\n" + msg::kAddressNoPrefix;
    const std::string blanks = plain + "\n" + msg::kAddressNoBlanks;
    const struct {
        const char* text;
        const std::string& expected;
    } cases[] = {
        {"0x10", prefix}, {"0X10", prefix}, {" 0x10", prefix}, {"0xZZ", prefix},
        {" 10", blanks},  {"1 0", blanks},  {"10\t", blanks},  {"G", plain},
        {"", plain},      {"$10", plain},   {"-1", plain},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressFailureText(c.text), c.expected) << '"' << c.text << '"';
    }
}

// A range of a length that is not whole units names its length and the end
// nearest the one given that would do (the farther one on a tie), only where
// such an end is within the addresses.
TEST(FailureTextTest, ARangeOfPartUnitsNamesItsLengthAndTheNearestEnd) {
    constexpr auto raw = TAddressing::FileOffsets, image = TAddressing::Image;
    const struct {
        std::int32_t begin, end, unit;
        TAddressing addressing;
        const char* length;  // nullptr: no second line
        const char* nearest;
    } cases[] = {
        {0, 0xFE, 2, raw, "255", "FF"},  // a tie: the end that keeps every byte
        {0, 4, 4, raw, "5", "3"},
        {0, 2, 4, raw, "3", "3"},
        {5, 5, 2, raw, "1", "6"},
        {1, 2, 4, image, "2", "4"},
        {0, 0x7FFFFFFE, 4, raw, "2147483647", "7FFFFFFF"},
        {0x7FFFFFFF, 0x7FFFFFFF, 2, raw, nullptr, nullptr},  // up is past the offsets
        {-1, -1, 2, image, nullptr, nullptr},                // and past FFFFFFFF
        {0, -2, 2, image, "4294967295", "FFFFFFFF"},
        {3, 2, 1, raw, nullptr, nullptr},  // end before start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
        TParam param;
        param.BeginAddress = c.begin;
        param.EndAddress = c.end;
        param.UnitSize = c.unit;
        const std::string expected = c.length
                                         ? std::string(msg::kBadRange) + "\n" +
                                               Text(TextId::kRangeLengthHint, {c.length, c.nearest})
                                         : std::string(msg::kBadRange);
        EXPECT_EQ(RangeFailureText(param, c.addressing), expected);
    }
    TParam noUnit;
    noUnit.UnitSize = 0;
    EXPECT_EQ(RangeFailureText(noUnit, raw), msg::kSelectUnit);
}

}  // namespace
}  // namespace kestrum
