// The preview of the first and last unit, and the marking of invalid inputs.
#include <filesystem>
#include <functional>

#include "tests/core/CoreFixture.h"

namespace kestrum::test {
namespace {

class PreviewTest : public CoreTest {
protected:
    void Refresh(const TWindowInputs& inputs) {
        inputs_ = inputs;
        core_->RefreshPreview(inputs_);
    }
    // One input changed, as the window's change events report it.
    void Change(const std::function<void(TWindowInputs&)>& change) {
        change(inputs_);
        core_->RefreshPreview(inputs_);
    }
    TWindowInputs inputs_;
};

TEST_F(PreviewTest, ShowsFirstAndLastUnitAsBytes) {
    const std::string bytes = WriteFile("12345678.bin", {0x12, 0x34, 0x56, 0x78});
    const std::string one = WriteFile("one.bin", {0x00, 0x00, 0x00, 0x01});
    const std::string ff = WriteFile("ff.bin", {0xFF});
    struct Case {
        std::string file;
        int unit, endian, sign;
        std::string begin, end, first, last;
    };
    const Case cases[] = {
        {bytes, 1, 0, 0, "0", "3", "12 34 ", "56 78 "},
        {bytes, 1, 1, 0, "0", "3", "34 12 ", "78 56 "},
        {bytes, 0, 0, 0, "0", "0", "12 ", "12 "},
        {bytes, 1, 0, 0, "1", "2", "34 56 ", "34 56 "},  // units need no alignment
        {one, 2, 0, 0, "0", "3", "00 00 00 01 ", "00 00 00 01 "},
        {one, 2, 1, 1, "0", "3", "01 00 00 00 ", "01 00 00 00 "},
        {ff, 0, 0, 1, "0", "0", "FF ", "FF "},  // signed -1 shows its byte, not a sign
    };
    int changes = 0;
    core_->OnPreviewChanged = [&] { ++changes; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " unit " + std::to_string(c.unit) + " " + c.begin + ".." + c.end);
        Refresh(Inputs(c.file, c.unit, c.endian, c.begin, c.end, c.sign));
        const TPreview& preview = core_->Preview();
        EXPECT_EQ(preview.BeginData, c.first);
        EXPECT_EQ(preview.EndData, c.last);
        EXPECT_FALSE(preview.FileWrong);
        EXPECT_FALSE(preview.BeginWrong);
        EXPECT_FALSE(preview.EndWrong);
    }
    EXPECT_EQ(changes, static_cast<int>(std::size(cases)));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PreviewTest, EveryChangeClearsTheTotal) {
    const std::string file = WriteFile("data.bin", {0x01, 0x02});
    int totalChanges = 0;
    core_->OnTotalChanged = [&] { ++totalChanges; };
    Refresh(Inputs(file, 0, 0, "0", "1"));
    RunSum(inputs_);
    ASSERT_EQ(core_->Total(), 3);
    totalChanges = 0;
    Change([](TWindowInputs& in) { in.SignIndex = 1; });
    EXPECT_EQ(core_->Total(), std::nullopt);
    EXPECT_EQ(totalChanges, 1);
}

// A range that passes the tests but reaches past the end of the file: the
// units the refresh could not read are empty, never left from an earlier range.
TEST_F(PreviewTest, UnreadableUnitsLeaveTheirLabelsEmpty) {
    const std::string file = WriteFile("data.bin", {0x12, 0x34, 0x56, 0x78});
    Refresh(Inputs(file, 0, 0, "0", "3"));
    ASSERT_EQ(core_->Preview().EndData, "78 ");

    // FFFFFFFE..1 in 2-byte units passes the range test, but the first seek
    // fails: the readable last unit at 0 is not shown alone.
    Refresh(Inputs(file, 1, 0, "FFFFFFFE", "1"));
    ASSERT_FALSE(core_->Preview().EndWrong);  // not both marked: the range passed
    EXPECT_EQ(core_->Preview().BeginData, "");
    EXPECT_EQ(core_->Preview().EndData, "");

    Refresh(Inputs(file, 0, 0, "0", "7"));
    EXPECT_EQ(core_->Preview().BeginData, "12 ");
    EXPECT_EQ(core_->Preview().EndData, "");

    Refresh(Inputs(file, 0, 0, "6", "7"));  // both units past the end
    EXPECT_EQ(core_->Preview().BeginData, "");
    EXPECT_EQ(core_->Preview().EndData, "");
    EXPECT_TRUE(warnings_.empty());
}

// The marks judge the parameters as validation left them: after a rejected
// start or a failed file test the addresses are those of an earlier
// validation, judged against the current unit size. A rejected text always
// marks its own label.
TEST_F(PreviewTest, MarksInvalidInputs) {
    const std::string file = WriteFile("data.bin", {0x12, 0x34, 0x56, 0x78});
    struct Step {
        const char* what;
        std::function<void(TWindowInputs&)> change;
        bool fileWrong, beginWrong, endWrong;
        bool dataShown = false;
    };
    const Step steps[] = {
        {"valid range 0..2 of 1-byte units",
         [&](TWindowInputs& in) { in = Inputs(file, 0, 0, "0", "2"); }, false, false, false, true},
        {"empty start: 0..2 still fits 1-byte units", [](TWindowInputs& in) { in.BeginText = ""; },
         false, true, false},
        {"empty start: 0..2 does not fit 2-byte units", [](TWindowInputs& in) { in.UnitIndex = 1; },
         false, true, true},
        {"empty file field keeps the address marks", [](TWindowInputs& in) { in.FileText = ""; },
         true, true, true},
        {"empty file field: 0..2 fits 1-byte units again",
         [](TWindowInputs& in) { in.UnitIndex = 0; }, true, true, false},
        {"empty file field, 2-byte units: marks kept", [](TWindowInputs& in) { in.UnitIndex = 1; },
         true, true, false},
        {"end before start with a valid file",
         [&](TWindowInputs& in) { in = Inputs(file, 0, 0, "3", "1"); }, false, true, true},
        {"an accepted start with a rejected end is judged with the earlier end",
         [](TWindowInputs& in) { in.EndText = "zz"; }, false, true, true},
        {"... and the start accepted again: 0..1, the end of the last accepted range",
         [](TWindowInputs& in) { in.BeginText = "0"; }, false, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Change(step.change);
        const TPreview& preview = core_->Preview();
        EXPECT_EQ(preview.FileWrong, step.fileWrong);
        EXPECT_EQ(preview.BeginWrong, step.beginWrong);
        EXPECT_EQ(preview.EndWrong, step.endWrong);
        EXPECT_EQ(preview.BeginData, step.dataShown ? "12 " : "");
        EXPECT_EQ(preview.EndData, step.dataShown ? "56 " : "");
    }
    EXPECT_TRUE(warnings_.empty());
}

// Addresses that a sum would refuse are marked on their own: texts the
// conversion rejects, and addresses that no byte of the file has.
TEST_F(PreviewTest, MarksUnconvertibleAndOutOfFileAddresses) {
    const std::string file = WriteFile("data.bin", {0x12, 0x34, 0x56, 0x78});
    const std::string empty = WriteFile("empty.bin", {});
    struct Case {
        std::string file;
        int unit;
        const char *begin, *end;
        bool beginWrong, endWrong;
    };
    const Case cases[] = {
        {file, 0, "0", "3", false, false},
        {file, 0, "zz", "3", true, false},
        {file, 0, "0", "123456789", false, true},  // nine digits
        {file, 0, "0", " 3", false, true},
        {file, 0, "", "", true, true},
        {file, 0, "0", "4", false, true},  // one past the last byte
        {file, 1, "2", "5", false, true},
        {file, 0, "4", "4", true, true},
        {file, 0, "80000000", "80000000", true, true},  // negative: never a file offset
        {file, 2, "0", "FFFFFFFF", true, true},         // end below start marks both
        {empty, 0, "0", "0", true, true},
        {"", 0, "zz", "0", true, false},  // the text is wrong whatever the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " unit " + std::to_string(c.unit) + " " + c.begin + ".." + c.end);
        Refresh(Inputs(file, 0, 0, "0", "3"));  // every case starts from a clean state
        Refresh(Inputs(c.file, c.unit, 0, c.begin, c.end));
        EXPECT_EQ(core_->Preview().BeginWrong, c.beginWrong);
        EXPECT_EQ(core_->Preview().EndWrong, c.endWrong);
    }
    EXPECT_TRUE(warnings_.empty());
}

// A marked label knows why: the text that the Sum command shows for the
// same inputs, second line and all.
TEST_F(PreviewTest, AMarkSaysWhatTheSumWouldSay) {
    const std::string file = WriteFile("data.bin", std::vector<std::uint8_t>(0x100, 1));
    struct Case {
        std::string file;
        int unit;
        const char *begin, *end;
        bool fileWrong, beginWrong, endWrong;
    };
    const Case cases[] = {
        {file, 0, "0x10", "20", false, true, false},
        {file, 0, "10", "2 0", false, true, true},  // 10 is past the end kept from before
        {file, 1, "0", "FE", false, true, true},    // 255 bytes in 2-byte units
        {file, 0, "0", "100", false, false, true},  // one past the last byte
        {Path("missing.bin"), 0, "0", "1", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin + std::string("..") + c.end);
        Refresh(Inputs(file, 0, 0, "0", "3"));
        const TWindowInputs inputs = Inputs(c.file, c.unit, 0, c.begin, c.end);
        Refresh(inputs);
        const TPreview preview = core_->Preview();
        ASSERT_EQ(preview.FileWrong, c.fileWrong);
        ASSERT_EQ(preview.BeginWrong, c.beginWrong);
        ASSERT_EQ(preview.EndWrong, c.endWrong);
        warnings_.clear();
        RunSum(inputs);
        ASSERT_EQ(warnings_.size(), 1u);
        const std::string& marked = c.fileWrong    ? preview.FileWhy
                                    : c.beginWrong ? preview.BeginWhy
                                                   : preview.EndWhy;
        EXPECT_EQ(marked, warnings_[0]);
        for (const auto& [wrong, why] :
             {std::pair{c.beginWrong, preview.BeginWhy}, std::pair{c.endWrong, preview.EndWhy}}) {
            if (wrong) {
                EXPECT_EQ(why, warnings_[0]);
            }
        }
    }
}

TEST_F(PreviewTest, FilesThatCannotBePreviewed) {
    std::filesystem::create_directory(Path("folder"));
    for (const std::string& file : {Path("folder"), Path("missing.bin")}) {
        SCOPED_TRACE(file);
        Refresh(Inputs(file, 0, 0, "0", "0"));
        EXPECT_TRUE(core_->Preview().FileWrong);
        EXPECT_EQ(core_->Preview().BeginData, "");
        EXPECT_EQ(core_->Preview().EndData, "");
        EXPECT_EQ(core_->Preview().FileSize, -1);
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PreviewTest, FileSizeOfAValidFile) {
    const std::string file = WriteFile("data.bin", {1, 2, 3});
    Refresh(Inputs(file, 0, 0, "zz", "0"));  // the size needs no valid range
    EXPECT_EQ(core_->Preview().FileSize, 3);
    Refresh(Inputs("", 0, 0, "0", "0"));
    EXPECT_EQ(core_->Preview().FileSize, -1);
}

}  // namespace
}  // namespace kestrum::test
