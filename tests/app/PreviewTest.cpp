// The preview as the window shows it: the core's units in the data labels,
// its marks as red labels, and the totals cleared by every change. The rules
// themselves are tested on the core (tests/core/PreviewTest.cpp).
#include <QComboBox>
#include <functional>

#include "platform/qt/QtNative.h"

#include "WindowFixture.h"

namespace kestrum::test {
namespace {

class PreviewTest : public WindowTest {};

TEST_F(PreviewTest, LabelsShowTheUnitsAndTheMarks) {
    const std::string file = WriteFile("12345678.bin", {0x12, 0x34, 0x56, 0x78});
    auto form = OpenWindow();
    struct Step {
        const char* what;
        std::function<void(TFormKestrum&)> change;
        TColor fileColor, beginColor, endColor;
        const char *first, *last;
    };
    const TColor ok = clWindowText;
    const Step steps[] = {
        {"2-byte units, big-endian", [&](TFormKestrum& f) { SetInputs(f, file, 1, 0, "0", "3"); },
         ok, ok, ok, "12 34 ", "56 78 "},
        {"little-endian", [](TFormKestrum& f) { f.RGroupEndian->SetItemIndex(1); }, ok, ok, ok,
         "34 12 ", "78 56 "},
        {"empty start", [](TFormKestrum& f) { f.EditBeginAddr->SetText(""); }, ok, clRed, ok, "",
         ""},
        {"end before start", [&](TFormKestrum& f) { SetInputs(f, file, 0, 0, "3", "1"); }, ok,
         clRed, clRed, "", ""},
        {"empty file field", [](TFormKestrum& f) { SetFileText(f, ""); }, clRed, clRed, clRed, "",
         ""},
        {"all valid again", [&](TFormKestrum& f) { SetInputs(f, file, 0, 0, "0", "0"); }, ok, ok,
         ok, "12 ", "12 "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*form);
        EXPECT_EQ(form->LabelFName->FontColor(), step.fileColor);
        EXPECT_EQ(form->LabelBeginAddr->FontColor(), step.beginColor);
        EXPECT_EQ(form->LabelEndAddr->FontColor(), step.endColor);
        EXPECT_EQ(form->LabelBeginData->Caption(), step.first);
        EXPECT_EQ(form->LabelEndData->Caption(), step.last);
    }
    EXPECT_TRUE(boxes_.empty());
}

// Resting on a red label tells why it is red; resting on the file field, or
// on an entry of its list, shows the whole name.
TEST_F(PreviewTest, TooltipsSayWhyALabelIsRedAndShowTheWholeName) {
    const std::string file = WriteFile("12345678.bin", {0x12, 0x34, 0x56, 0x78});
    auto form = OpenWindow();
    const auto tip = [](TControl* control) {
        return NativeWidget(*control)->toolTip().toStdString();
    };
    SetInputs(*form, file, 0, 0, "0x1", "3");
    EXPECT_EQ(tip(form->LabelBeginAddr),
              std::string(msg::kBadAddressText) + "\n" + msg::kAddressNoPrefix);
    EXPECT_EQ(tip(form->LabelEndAddr), "");
    EXPECT_EQ(tip(form->HCBoxTgtFile), file);
    SetInputs(*form, file, 1, 0, "0", "2");
    EXPECT_EQ(tip(form->LabelEndAddr),
              std::string(msg::kBadRange) + "\n" + Text(TextId::kRangeLengthHint, {"3", "3"}));
    SetInputs(*form, file, 1, 0, "0", "3");
    EXPECT_EQ(tip(form->LabelBeginAddr), "");
    EXPECT_EQ(tip(form->LabelEndAddr), "");

    RunSum(*form);  // the name goes into the list
    auto* box = qobject_cast<QComboBox*>(NativeWidget(*form->HCBoxTgtFile));
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), 0);
    EXPECT_EQ(box->itemData(0, Qt::ToolTipRole).toString().toStdString(), file);
    form->Hide();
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

// Another program writes the file while the window is in the background: back
// in the window, the size, preview and marks show the file as it is now, and
// the old total goes; unchanged, the file keeps its total.
TEST_F(PreviewTest, ActivationShowsAFileChangedMeanwhile) {
    const std::string file = WriteFile("data.bin", {0x01, 0x02, 0x03, 0x04});
    auto form = OpenWindow();
    SetInputs(*form, file, 0, 0, "0", "3");
    RunSum(*form);
    ASSERT_EQ(form->LabelSumDec->Caption(), "10");
    form->OnActivate();
    EXPECT_EQ(form->LabelSumDec->Caption(), "10");

    WriteFile("data.bin", {0x09, 0x08});  // shorter: the end address is past it now
    form->OnActivate();
    EXPECT_EQ(form->LabelSumDec->Caption(), "");
    EXPECT_EQ(form->LabelFileSize->Caption(), "2 バイト");
    EXPECT_EQ(form->LabelEndAddr->FontColor(), clRed);
    EXPECT_EQ(form->LabelBeginData->Caption(), "09 ");
    EXPECT_EQ(form->LabelEndData->Caption(), "");

    WriteFile("data.bin", {0x05, 0x08, 0x07, 0x06});
    form->OnActivate();
    EXPECT_EQ(form->LabelEndAddr->FontColor(), clWindowText);
    EXPECT_EQ(form->LabelBeginData->Caption(), "05 ");
    EXPECT_EQ(form->LabelEndData->Caption(), "06 ");
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace kestrum::test
