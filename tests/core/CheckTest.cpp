// The Sum command with a CRC and the check of a stored value: the result holds
// both, a check that cannot be placed is told before anything runs, and the
// choices are kept in the store beside the other inputs, each read on its own.
#include "core/StoredInputs.h"
#include "engine/Messages.h"
#include "platform/Registry.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/ImageSample.h"
#include "tests/support/StoredValues.h"

namespace kestrum::test {
namespace {

class CheckTest : public CoreTest {
protected:
    static TWindowInputs WithCheck(TWindowInputs inputs, const std::string& crc,
                                   const std::string& form, const std::string& address) {
        inputs.CrcName = crc;
        inputs.CheckForm = form;
        inputs.CheckAddrText = address;
        return inputs;
    }
};

TEST_F(CheckTest, TheResultHoldsTheCrcAndTheVerdict) {
    // "123456789", then its CRC-32 little-endian, then a byte after the range.
    const std::string good = WriteFile(
        "good.bin", {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x26, 0x39, 0xF4, 0xCB, 0x00});
    const std::string bad = WriteFile(
        "bad.bin", {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xCB, 0xF4, 0x39, 0x26, 0x00});
    struct Case {
        TWindowInputs inputs;
        bool matches;
        std::uint64_t stored;
    };
    const Case cases[] = {
        {WithCheck(Inputs(good, 0, 1, "0", "C"), "crc-32", "crc", "9"), true, 0xCBF43926},
        {WithCheck(Inputs(bad, 0, 1, "0", "C"), "CRC-32/ISO-HDLC", "crc", "9"), false, 0x2639F4CB},
        // Big-endian: the same bytes read the other way round.
        {WithCheck(Inputs(bad, 0, 0, "0", "C"), "CRC-32", "crc", "9"), true, 0xCBF43926},
        // A sum form, the CRC beside it; 0xDD is sum8 of "123456789".
        {WithCheck(Inputs(good, 0, 0, "0", "9"), "MODBUS", "sum8", "9"), false, 0x26},
    };
    for (const Case& c : cases) {
        RunSum(c.inputs);
        ASSERT_TRUE(warnings_.empty()) << warnings_.front();
        ASSERT_TRUE(core_->Result());
        const TSumResult& result = *core_->Result();
        EXPECT_EQ(result.Total, 477) << "the stored bytes are left out";
        ASSERT_TRUE(result.Crc);
        ASSERT_TRUE(result.Check);
        EXPECT_EQ(result.Check->Matches, c.matches);
        EXPECT_EQ(result.Check->Expected, c.stored);
        if (c.inputs.CheckForm == "crc") {
            EXPECT_EQ(result.Crc->Value, 0xCBF43926u);
            EXPECT_EQ(result.Check->Computed, 0xCBF43926u);
        } else {
            EXPECT_EQ(result.Crc->Name, "CRC-16/MODBUS");
            EXPECT_EQ(result.Check->Computed, 0xDDu);
        }
    }
    // Neither chosen: a plain result.
    RunSum(Inputs(good, 0, 0, "0", "8"));
    EXPECT_FALSE(core_->Result()->Crc);
    EXPECT_FALSE(core_->Result()->Check);
}

TEST_F(CheckTest, AnImageIsCheckedWithItsGapsFilled) {
    const std::string hex = dir_.WriteText("sample.hex", kHexAcross80000000);
    // 01 02 at 7FFFFFFE, 03 at 80000000, gaps to 80000003 filled with FF: the
    // sum16 of the big-endian words 0102 and 03FF is 0501.
    RunSum(WithCheck(Inputs(hex, 1, 0, "7FFFFFFE", "80000001"), "", "sum16", "80000002"));
    ASSERT_TRUE(warnings_.empty()) << warnings_.front();
    ASSERT_TRUE(core_->Result()->Check);
    EXPECT_EQ(core_->Result()->Check->Computed, 0x0102u + 0x03FFu);
    EXPECT_EQ(core_->Result()->Check->Expected, 0xFFFFu) << "a gap reads as the fill";
    EXPECT_FALSE(core_->Result()->Check->Matches);
}

TEST_F(CheckTest, ACheckThatCannotBePlacedIsToldAndNothingRuns) {
    const std::string file = WriteFile("data.bin", std::vector<std::uint8_t>(16, 0x11));
    struct Case {
        TWindowInputs inputs;
        const char* text;
    };
    const Case cases[] = {
        {WithCheck(Inputs(file, 1, 0, "0", "F"), "", "sum16", "x"), msg::kCheckBadAddress},
        {WithCheck(Inputs(file, 1, 0, "0", "F"), "", "sum16", "3"), msg::kCheckNotWholeUnits},
        {WithCheck(Inputs(file, 0, 0, "0", "F"), "", "crc", "0"), msg::kCheckNeedsCrc},
        {WithCheck(Inputs(file, 0, 0, "0", "F"), "", "sum9", "0"), msg::kCheckUnknownForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings_.clear();
        core_->Sum(c.inputs);
        EXPECT_FALSE(core_->SumRunning());
        EXPECT_EQ(warnings_, std::vector<std::string>{c.text});
    }
    // A stored value beyond the file's end is found so by the run.
    warnings_.clear();
    RunSum(WithCheck(Inputs(file, 0, 0, "0", "F"), "", "sum32", "C"));
    EXPECT_TRUE(warnings_.empty());
    RunSum(WithCheck(Inputs(file, 0, 0, "0", "7"), "", "sum32", "E"));
    EXPECT_EQ(warnings_, std::vector<std::string>{msg::kCheckOutside});
}

TEST_F(CheckTest, TheChoicesAreStoredAsStringsAndReadEachOnItsOwn) {
    TWindowInputs inputs = WithCheck(Inputs("f.bin", 0, 0, "0", "1"), "CRC-32/MPEG-2", "crc", "FC");
    SaveStoredInputs(settingsKey_, inputs);
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(settingsKey_, false));
        EXPECT_EQ(registry.ReadString("Crc"), "CRC-32/MPEG-2");
        EXPECT_EQ(registry.ReadString("CheckForm"), "crc");
        EXPECT_EQ(registry.ReadString("CheckAddr"), "FC");
    }
    TStoredInputs read = LoadStoredInputs(settingsKey_);
    EXPECT_EQ(read.CrcName, "CRC-32/MPEG-2");
    EXPECT_EQ(read.CheckForm, "crc");
    EXPECT_EQ(read.CheckAddrText, "FC");

    // A store of an earlier version has none of them; a damaged one loses
    // only itself.
    {
        TRegistry registry;
        registry.DeleteKey(settingsKey_);
    }
    StoreValues(settingsKey_, kFullStoredInputs);
    read = LoadStoredInputs(settingsKey_);
    EXPECT_EQ(read.CrcName, "");
    EXPECT_EQ(read.CheckForm, "");
    EXPECT_EQ(read.CheckAddrText, "");
    StoreValues(settingsKey_, {{"Crc", 5}, {"CheckForm", std::string("sum16")}, {"CheckAddr", 7}});
    read = LoadStoredInputs(settingsKey_);
    EXPECT_EQ(read.CrcName, "");
    EXPECT_EQ(read.CheckForm, "sum16");
    EXPECT_EQ(read.CheckAddrText, "");
    EXPECT_EQ(read.EndText, "1F") << "the six stay as they were";
}

}  // namespace
}  // namespace kestrum::test
