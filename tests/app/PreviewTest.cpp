// The preview of the first and last unit, and the red marking of invalid inputs.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "WindowFixture.h"

namespace kestrum::test {
namespace {

class PreviewTest : public WindowTest {};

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
    auto form = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " unit " + std::to_string(c.unit) + " " + c.begin + ".." + c.end);
        form->RGroupSign->SetItemIndex(c.sign);
        SetInputs(*form, c.file, c.unit, c.endian, c.begin, c.end);
        EXPECT_EQ(form->LabelBeginData->Caption(), c.first);
        EXPECT_EQ(form->LabelEndData->Caption(), c.last);
        EXPECT_EQ(form->LabelFName->FontColor(), clWindowText);
        EXPECT_EQ(form->LabelBeginAddr->FontColor(), clWindowText);
        EXPECT_EQ(form->LabelEndAddr->FontColor(), clWindowText);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PreviewTest, EveryChangeClearsTheTotals) {
    const std::string file = WriteFile("data.bin", {0x01, 0x02});
    auto form = OpenWindow();
    SetInputs(*form, file, 0, 0, "0", "1");
    RunSum(*form);
    ASSERT_EQ(form->LabelSumDec->Caption(), "3");
    form->RGroupSign->SetItemIndex(1);
    EXPECT_EQ(form->LabelSumDec->Caption(), "");
    EXPECT_EQ(form->LabelSumHex->Caption(), "");
}

// A range that passes the tests but reaches past the end of the file: the
// labels the refresh could not read are emptied, never left from an earlier range.
TEST_F(PreviewTest, UnreadableUnitsLeaveTheirLabelsEmpty) {
    const std::string file = WriteFile("data.bin", {0x12, 0x34, 0x56, 0x78});
    auto form = OpenWindow();
    SetInputs(*form, file, 0, 0, "0", "3");
    ASSERT_EQ(form->LabelEndData->Caption(), "78 ");

    // FFFFFFFE..1 in 2-byte units passes the range test, but the first seek
    // fails: the readable last unit at 0 is not shown alone.
    SetInputs(*form, file, 1, 0, "FFFFFFFE", "1");
    ASSERT_EQ(form->LabelEndAddr->FontColor(), clWindowText);  // not both red: the range passed
    EXPECT_EQ(form->LabelBeginData->Caption(), "");
    EXPECT_EQ(form->LabelEndData->Caption(), "");

    SetInputs(*form, file, 0, 0, "0", "3");
    form->EditEndAddr->SetText("7");
    EXPECT_EQ(form->LabelBeginData->Caption(), "12 ");
    EXPECT_EQ(form->LabelEndData->Caption(), "");

    form->EditBeginAddr->SetText("6");  // both units past the end
    EXPECT_EQ(form->LabelBeginData->Caption(), "");
    EXPECT_EQ(form->LabelEndData->Caption(), "");
    EXPECT_TRUE(boxes_.empty());
}

// The colours judge the parameters as validation left them: after a rejected
// start or a failed file test the addresses are those of an earlier
// validation, judged against the current unit size. A rejected text always
// marks its own label.
TEST_F(PreviewTest, MarksInvalidInputsRed) {
    const std::string file = WriteFile("data.bin", {0x12, 0x34, 0x56, 0x78});
    auto form = OpenWindow();
    struct Step {
        const char* what;
        std::function<void(TFormKestrum&)> change;
        TColor fileColor, beginColor, endColor;
        bool dataShown = false;
    };
    const TColor ok = clWindowText;
    const Step steps[] = {
        {"valid range 0..2 of 1-byte units",
         [&](TFormKestrum& f) { SetInputs(f, file, 0, 0, "0", "2"); }, ok, ok, ok, true},
        {"empty start: 0..2 still fits 1-byte units",
         [](TFormKestrum& f) { f.EditBeginAddr->SetText(""); }, ok, clRed, ok},
        {"empty start: 0..2 does not fit 2-byte units",
         [](TFormKestrum& f) { f.RGroupUnit->SetItemIndex(1); }, ok, clRed, clRed},
        {"empty file field keeps the address colours", [](TFormKestrum& f) { SetFileText(f, ""); },
         clRed, clRed, clRed},
        {"empty file field: 0..2 fits 1-byte units again",
         [](TFormKestrum& f) { f.RGroupUnit->SetItemIndex(0); }, clRed, clRed, ok},
        {"empty file field, 2-byte units: colours kept",
         [](TFormKestrum& f) { f.RGroupUnit->SetItemIndex(1); }, clRed, clRed, ok},
        {"end before start with a valid file",
         [&](TFormKestrum& f) { SetInputs(f, file, 0, 0, "3", "1"); }, ok, clRed, clRed},
        {"an accepted start with a rejected end is judged with the earlier end",
         [](TFormKestrum& f) {
             f.EditEndAddr->SetText("zz");
             f.EditBeginAddr->SetText("0");  // 0..1, the end of the last accepted range
         },
         ok, ok, clRed},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*form);
        EXPECT_EQ(form->LabelFName->FontColor(), step.fileColor);
        EXPECT_EQ(form->LabelBeginAddr->FontColor(), step.beginColor);
        EXPECT_EQ(form->LabelEndAddr->FontColor(), step.endColor);
        EXPECT_EQ(form->LabelBeginData->Caption(), step.dataShown ? "12 " : "");
        EXPECT_EQ(form->LabelEndData->Caption(), step.dataShown ? "56 " : "");
    }
    EXPECT_TRUE(boxes_.empty());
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
        TColor beginColor, endColor;
    };
    const TColor ok = clWindowText;
    const Case cases[] = {
        {file, 0, "0", "3", ok, ok},
        {file, 0, "zz", "3", clRed, ok},
        {file, 0, "0", "123456789", ok, clRed},  // nine digits
        {file, 0, "0", " 3", ok, clRed},
        {file, 0, "", "", clRed, clRed},
        {file, 0, "0", "4", ok, clRed},  // one past the last byte
        {file, 1, "2", "5", ok, clRed},
        {file, 0, "4", "4", clRed, clRed},
        {file, 0, "80000000", "80000000", clRed, clRed},  // negative: never a file offset
        {file, 2, "0", "FFFFFFFF", clRed, clRed},         // end below start marks both
        {empty, 0, "0", "0", clRed, clRed},
        {"", 0, "zz", "0", clRed, ok},  // the text is wrong whatever the file
    };
    auto form = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " unit " + std::to_string(c.unit) + " " + c.begin + ".." + c.end);
        SetInputs(*form, file, 0, 0, "0", "3");  // every case starts from a clean state
        SetInputs(*form, c.file, c.unit, 0, c.begin, c.end);
        EXPECT_EQ(form->LabelBeginAddr->FontColor(), c.beginColor);
        EXPECT_EQ(form->LabelEndAddr->FontColor(), c.endColor);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PreviewTest, FilesThatCannotBePreviewed) {
    std::filesystem::create_directory(Path("folder"));
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string file;
        TColor fileColor;
    };
    const Case cases[] = {
        {Path("folder"), clRed},
        {Path("missing.bin"), clRed},
        {fifo, clWindowText},  // passes the file test; the open fails at once, without waiting
    };
    auto form = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetInputs(*form, c.file, 0, 0, "0", "0");
        EXPECT_EQ(form->LabelFName->FontColor(), c.fileColor);
        EXPECT_EQ(form->LabelBeginData->Caption(), "");
        EXPECT_EQ(form->LabelEndData->Caption(), "");
    }
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace kestrum::test
