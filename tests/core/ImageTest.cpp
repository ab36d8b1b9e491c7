// Firmware images in the window's core: the preview from the image, a file
// read once for each state of it, the Sum command on the image as the file is
// now, broken files, the raw choice, and the two new settings.
#include <filesystem>
#include <thread>

#include "core/StoredInputs.h"
#include "engine/Format.h"
#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/ImageSum.h"
#include "platform/Registry.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/ImageSample.h"
#include "tests/support/StoredValues.h"

namespace kestrum::test {
namespace {

class ImageTest : public CoreTest {
protected:
    // The preview, after the reading that it may have started.
    void Refresh(const TWindowInputs& inputs) {
        core_->RefreshPreview(inputs);
        WaitForSum();
    }
    static TWindowInputs ImageInputs(const std::string& file, const std::string& begin,
                                     const std::string& end, int unit = 0) {
        return Inputs(file, unit, 0, begin, end);
    }
};

TEST_F(ImageTest, ThePreviewShowsWhatWasFoundAndTheUnitsFromTheImage) {
    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    Refresh(ImageInputs(hex, "7FFFFFFE", "80000005", 1));
    const TPreview& preview = core_->Preview();
    ASSERT_TRUE(preview.Image);
    EXPECT_EQ(preview.Image->Format, TImageFormat::IntelHex);
    EXPECT_EQ(preview.Image->First, 0x7FFFFFFEu);
    EXPECT_EQ(preview.Image->Last, 0x80000004u);
    EXPECT_EQ(preview.Image->DataBytes, 4u);
    EXPECT_EQ(preview.FileSize, -1);
    EXPECT_EQ(preview.BeginData, "01 02 ");
    EXPECT_EQ(preview.EndData, "04 FF ") << "the gap shows as the fill byte";
    EXPECT_EQ(preview.Image->Gaps(), 1u);
    EXPECT_EQ(preview.Image->GapBytes(), 3u);
    EXPECT_TRUE(preview.Image->Notes.empty());
    // 80000005 is past the image's last address, but Sum fills it: not red.
    EXPECT_FALSE(preview.FileWrong || preview.BeginWrong || preview.EndWrong);
    Refresh(ImageInputs(hex, "7FFFFFFE", "80000004"));
    EXPECT_FALSE(preview.FileWrong || preview.BeginWrong || preview.EndWrong);
    EXPECT_EQ(preview.EndData, "04 ");

    TWindowInputs filled = ImageInputs(hex, "7FFFFFFE", "80000005", 1);
    filled.FillText = "a5";
    Refresh(filled);
    EXPECT_EQ(core_->Preview().EndData, "04 A5 ");

    // Red is for what stops a sum: before the first address or in a gap an
    // address is filled; a range without any data marks both; a fill that is
    // no byte marks the fill.
    const struct {
        const char* begin;
        const char* end;
        bool wrong;
    } marks[] = {{"7FFFFFFD", "80000004", false}, {"80000002", "80000002", true},
                 {"80000001", "80000004", false}, {"0", "FF", true},
                 {"80000005", "FFFFFFFF", true},  {"G", "80000004", true}};
    for (const auto& m : marks) {
        SCOPED_TRACE(std::string(m.begin) + "-" + m.end);
        Refresh(ImageInputs(hex, m.begin, m.end));
        EXPECT_EQ(core_->Preview().BeginWrong, m.wrong);
        EXPECT_EQ(core_->Preview().EndWrong, m.wrong && m.begin[0] != 'G');
    }
    TWindowInputs badFill = ImageInputs(hex, "7FFFFFFE", "80000004");
    badFill.FillText = "100";
    Refresh(badFill);
    EXPECT_TRUE(core_->Preview().FillWrong);
}

// Inputs set while the image is read (as the stored settings are, one by
// one) are the ones the preview shows once it is read.
TEST_F(ImageTest, ThePreviewFollowsTheInputsSetWhileTheImageIsRead) {
    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    core_->RefreshPreview(ImageInputs(hex, "0", "0"));
    ASSERT_TRUE(core_->SumRunning());
    core_->RefreshPreview(ImageInputs(hex, "80000000", "80000000"));
    WaitForSum();
    EXPECT_EQ(core_->Preview().BeginData, "03 ");
    EXPECT_FALSE(core_->Preview().BeginWrong);
}

TEST_F(ImageTest, AFileIsReadOnceForEachStateOfIt) {
    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    Refresh(ImageInputs(hex, "7FFFFFFE", "7FFFFFFF"));
    EXPECT_EQ(core_->ImageReads(), 1);
    for (const char* end : {"80000000", "80000001", "80000004"}) {
        core_->RefreshPreview(ImageInputs(hex, "7FFFFFFE", end));
        EXPECT_FALSE(core_->SumRunning()) << "no reading for a change of the range";
    }
    EXPECT_EQ(core_->ImageReads(), 1);
    RunSum(ImageInputs(hex, "7FFFFFFE", "80000005"));
    EXPECT_EQ(core_->ImageReads(), 2) << "the Sum command reads the file again, always";
    core_->RefreshPreview(ImageInputs(hex, "7FFFFFFE", "80000004"));
    EXPECT_FALSE(core_->SumRunning()) << "the preview keeps what the Sum read";

    // Another state of the file is read again: 05 at 80000000 instead of 03.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dir_.WriteText(
        "image.hex",
        ":020000047FFF7C\n:02FFFE000102FE\n:0200000480007A\n:0100000005FA\n:00000001FF\n");
    Refresh(ImageInputs(hex, "7FFFFFFE", "80000000"));
    EXPECT_EQ(core_->ImageReads(), 3);
    EXPECT_EQ(core_->Preview().EndData, "05 ");
}

TEST_F(ImageTest, SumAddsTheImageAsTheFileIsNowWithTheFilledCount) {
    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    Refresh(ImageInputs(hex, "7FFFFFFE", "80000005"));
    RunSum(ImageInputs(hex, "7FFFFFFE", "80000005"));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(core_->Total(), 1 + 2 + 3 + 4 + 4 * 0xFF);
    EXPECT_EQ(core_->Filled(), 4u);
    EXPECT_EQ(historyAdds_, 1);

    // Changed after the preview: the Sum command reads it again, never the
    // image it had.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dir_.WriteText(
        "image.hex",
        ":020000047FFF7C\n:02FFFE000102FE\n:0200000480007A\n:0100000005FA\n:00000001FF\n");
    RunSum(ImageInputs(hex, "7FFFFFFE", "80000005"));
    EXPECT_EQ(core_->Total(), 1 + 2 + 5 + 5 * 0xFF);
    EXPECT_EQ(core_->Filled(), 5u);

    // Each input change clears the total with its filled count.
    core_->RefreshPreview(ImageInputs(hex, "7FFFFFFE", "80000001"));
    EXPECT_EQ(core_->Total(), std::nullopt);
    EXPECT_EQ(core_->Filled(), 0u);
}

TEST_F(ImageTest, FailuresOfTheImageAreShownAndToldBySum) {
    const std::string broken =
        dir_.WriteText("broken.hex", ":0100000003FC\n:0100010009F4\n:00000001FF\n");
    Refresh(ImageInputs(broken, "0", "1"));
    EXPECT_EQ(core_->Preview().ImageFailure, "2 行目のチェックサムが一致しません。");
    EXPECT_TRUE(core_->Preview().FileWrong);
    EXPECT_TRUE(warnings_.empty()) << "the preview tells nothing";
    RunSum(ImageInputs(broken, "0", "1"));
    EXPECT_EQ(warnings_, std::vector<std::string>{"2 行目のチェックサムが一致しません。"})
        << "read again, it fails again";
    EXPECT_EQ(core_->Preview().ImageFailure, "2 行目のチェックサムが一致しません。");

    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    const struct {
        TWindowInputs inputs;
        std::string text;
    } cases[] = {
        {ImageInputs(hex, "0", "FF"), msg::kImageNoData},
        {ImageInputs(hex, "80000001", "80000000"),
         "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。"},
        {[&] {
             TWindowInputs bad = ImageInputs(hex, "7FFFFFFE", "7FFFFFFF");
             bad.FillText = "";
             return bad;
         }(),
         msg::kBadFill},
    };
    for (const auto& c : cases) {
        warnings_.clear();
        RunSum(c.inputs);
        EXPECT_EQ(warnings_, std::vector<std::string>{c.text});
    }
}

TEST_F(ImageTest, TheDataRangeIsTheImagesFirstToLastAddressOrTheWholeFile) {
    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    const std::string raw = dir_.Write("data.bin", std::vector<std::uint8_t>(5, 1));
    // Units: 0 is 1 byte, 1 is 2, 2 is 4; the 7 bytes of the span take whole units.
    const struct {
        std::string file;
        int unit;
        int reading;
        std::optional<TRangeTexts> expected;
    } cases[] = {
        {hex, 0, 0, TRangeTexts{"7FFFFFFE", "80000004"}},
        {hex, 1, 0, TRangeTexts{"7FFFFFFE", "80000005"}},
        {hex, 2, 0, TRangeTexts{"7FFFFFFE", "80000005"}},
        {raw, 0, 0, TRangeTexts{"0", "4"}},
        {raw, 2, 0, TRangeTexts{"0", "3"}},
        {hex, 0, 1,
         TRangeTexts{"0", FormatHex(static_cast<std::int64_t>(
                              std::string(kHexAcross80000000).size() - 1))}},
        {dir_.Path("missing.bin"), 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " unit " + std::to_string(c.unit));
        TWindowInputs inputs = ImageInputs(c.file, "0", "0", c.unit);
        inputs.ReadingIndex = c.reading;
        Refresh(inputs);
        EXPECT_EQ(core_->DataRange(inputs), c.expected);
    }
    // At the top of the address space the whole units start lower instead.
    const std::string top =
        dir_.WriteText("top.hex", ":02000004FFFFFC\n:03FFFD00010203FB\n:00000001FF\n");
    TWindowInputs inputs = ImageInputs(top, "0", "0", 2);
    Refresh(inputs);
    EXPECT_EQ(core_->DataRange(inputs), (TRangeTexts{"FFFFFFFC", "FFFFFFFF"}));
}

TEST_F(ImageTest, TheRawChoiceReadsTheFileAsItIs) {
    const std::string hex = dir_.WriteText("image.hex", kHexAcross80000000);
    TWindowInputs raw = Inputs(hex, 0, 0, "0", "1");
    raw.ReadingIndex = static_cast<int>(TImageChoice::Raw);
    Refresh(raw);
    EXPECT_EQ(core_->ImageReads(), 0);
    EXPECT_FALSE(core_->Preview().Image);
    EXPECT_EQ(core_->Preview().BeginData, "3A ");  // ":"
    EXPECT_EQ(core_->Preview().FileSize,
              static_cast<std::int64_t>(std::string(kHexAcross80000000).size()));
    RunSum(raw);
    EXPECT_EQ(core_->Total(), ':' + '0');
    EXPECT_EQ(core_->Filled(), 0u);
}

TEST_F(ImageTest, TheReadingAndTheFillAreStoredBesideTheSix) {
    // A store without them: auto and FF.
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(settingsKey_, true));
        registry.WriteString("TgtFName", "x");
    }
    TStoredInputs stored = LoadStoredInputs(settingsKey_);
    EXPECT_EQ(stored.ReadingIndex, 0);
    EXPECT_EQ(stored.FillText, "FF");

    TWindowInputs inputs = Inputs("x", 0, 0, "0", "1");
    inputs.ReadingIndex = 3;
    inputs.FillText = "a5";
    SaveStoredInputs(settingsKey_, inputs);
    stored = LoadStoredInputs(settingsKey_);
    EXPECT_EQ(stored.ReadingIndex, 3);
    EXPECT_EQ(stored.FillText, "a5");
    EXPECT_EQ(stored.EndText, "1") << "the six as before";
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(settingsKey_, false));
        EXPECT_EQ(registry.ReadInteger("Reading"), 3);
        EXPECT_EQ(registry.ReadString("Fill"), "a5");
    }
    // Of the wrong type or out of range, each falls back on its own, the
    // other is read, and each one ignored is named for the window to tell.
    const std::string readingNoInteger = "設定の値「Reading」は 32 ビットの整数ではありません。";
    const std::string fillNoString = "設定の値「Fill」は文字列ではありません。";
    struct Case {
        const char* what;
        TStored reading, fill;
        int readingRead;
        const char* fillRead;
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {"both good", 3, std::string("a5"), 3, "a5", {}},
        {"reading damaged", std::string("3"), std::string("a5"), 0, "a5", {readingNoInteger}},
        {"fill damaged", 3, 7, 3, "FF", {fillNoString}},
        {"both damaged", std::string("3"), 7, 0, "FF", {readingNoInteger, fillNoString}},
        {"reading beyond the last",
         5,
         std::string("a5"),
         0,
         "a5",
         {"設定の値「Reading」は範囲外です（5）。"}},
        {"reading below the first",
         -1,
         std::string("a5"),
         0,
         "a5",
         {"設定の値「Reading」は範囲外です（-1）。"}},
        {"fill no byte",
         3,
         std::string("1FF"),
         3,
         "FF",
         {"設定の値「Fill」は範囲外です（\"1FF\"）。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreValues(settingsKey_, {{"Reading", c.reading}, {"Fill", c.fill}});
        stored = LoadStoredInputs(settingsKey_);
        EXPECT_EQ(stored.ReadingIndex, c.readingRead);
        EXPECT_EQ(stored.FillText, c.fillRead);
        EXPECT_EQ(stored.EndText, "1");
        EXPECT_EQ(stored.Ignored, c.ignored);
    }
}

}  // namespace
}  // namespace kestrum::test
