// A firmware image in the window: what was found, the preview and the Sum as
// the command line gives them, and the two new settings across a restart.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "WindowFixture.h"
#include "platform/qt/QtNative.h"
#include "tests/support/ImageSample.h"

namespace kestrum::test {
namespace {

class ImageWindowTest : public WindowTest {
protected:
    std::string WriteHex() { return dir_.WriteText("image.hex", kHexAcross80000000); }
};

TEST_F(ImageWindowTest, AHexFileShowsWhatWasFoundAndSumsAsTheCommandLineDoes) {
    const std::string hex = WriteHex();
    auto form = OpenWindow();
    SetInputs(*form, hex, 0, 0, "7FFFFFFE", "80000005");
    WaitForSum(*form);  // the reading of the image
    EXPECT_EQ(form->LabelSizeTitle->Caption(), "Intel HEX");
    EXPECT_EQ(form->LabelFileSize->Caption(), "4 バイト");
    EXPECT_EQ(form->LabelLastAddrTitle->Caption(), "範囲：");
    EXPECT_EQ(form->LabelLastAddr->Caption(), "7FFFFFFE-80000004");
    EXPECT_EQ(form->LabelBeginData->Caption(), "01 ");
    EXPECT_EQ(form->LabelEndData->Caption(), "FF ");
    // Past the image's last address, but filled by Sum: not red; the row below
    // the span says what the gaps are and that they are filled.
    EXPECT_NE(form->LabelEndAddr->FontColor(), clRed);
    EXPECT_EQ(form->LabelAddrLimit->Caption(), "隙間 1 か所 3 バイトは FF で補填");
    form->EditBeginAddr->SetText("0");
    form->EditEndAddr->SetText("FF");
    EXPECT_EQ(form->LabelEndAddr->FontColor(), clRed) << "no data at all in the range";
    // Ctrl+Shift+R takes the image's first to last address.
    QWidget* window = NativeWidget(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    form->EditFill->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->EditBeginAddr->Text(), "7FFFFFFE");
    EXPECT_EQ(form->EditEndAddr->Text(), "80000004");
    EXPECT_NE(form->LabelEndAddr->FontColor(), clRed);
    form->EditEndAddr->SetText("80000005");

    RunSum(*form);
    EXPECT_TRUE(boxes_.empty());
    // kestrum-sum image.hex 7FFFFFFE 80000005: Dec 1030, Hex 406, Filled 4.
    EXPECT_EQ(form->LabelSumDec->Caption(), "1030");
    EXPECT_EQ(form->LabelSumHex->Caption(), "406");
    EXPECT_EQ(form->LabelFilled->Caption(), "補填：4 バイト");
    form->OnActivate();
    EXPECT_EQ(form->LabelSumDec->Caption(), "1030") << "an unchanged image keeps its total";

    form->EditFill->SetText("0");
    EXPECT_EQ(form->LabelFilled->Caption(), "") << "an input change clears the total";
    EXPECT_EQ(form->LabelEndData->Caption(), "00 ");
    RunSum(*form);
    EXPECT_EQ(form->LabelSumDec->Caption(), "10");

    // Read raw, the same file is its text again.
    form->CBoxReading->SetItemIndex(1);
    form->EditBeginAddr->SetText("0");
    form->EditEndAddr->SetText("0");
    EXPECT_EQ(form->LabelSizeTitle->Caption(), "サイズ：");
    EXPECT_EQ(form->LabelBeginData->Caption(), "3A ");
}

// Ctrl+Shift+C gives what kestrum-sum --checksum prints, the filled count
// included: copied without it, a sum across a gap would pass for whole data.
TEST_F(ImageWindowTest, CopiedResultsSayHowManyBytesWereFilled) {
    const std::string hex = WriteHex();
    auto form = OpenWindow();
    QWidget* window = NativeWidget(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    SetInputs(*form, hex, 0, 0, "7FFFFFFE", "80000005");
    WaitForSum(*form);
    RunSum(*form);
    ASSERT_EQ(form->LabelFilled->Caption(), "補填：4 バイト");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "File: " + hex +
                  "\nFormat: Intel HEX\nRange: 7FFFFFFE-80000005\n"
                  "Unit: 1 byte, big-endian, unsigned\nFill: FF\n"
                  "Dec: 1030\nHex: 406\nFilled: 4\n"
                  "sum8: 06\nneg8: FA\nnot8: F9\n"
                  "sum16: 0406\nneg16: FBFA\nnot16: FBF9\n"
                  "sum32: 00000406\nneg32: FFFFFBFA\nnot32: FFFFFBF9\n");

    form->EditBeginAddr->SetText("7FFFFFFE");  // no gap: no filled line
    form->EditEndAddr->SetText("80000000");
    RunSum(*form);
    ASSERT_EQ(form->LabelSumDec->Caption(), "6");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.substr(copied.find("Dec:"), 18), "Dec: 6\nHex: 6\nsum8");
}

TEST_F(ImageWindowTest, TheReadingAndTheFillSurviveARestart) {
    const std::string hex = WriteHex();
    {
        auto form = OpenWindow();
        EXPECT_EQ(form->CBoxReading->ItemIndex(), 0) << "a store without them: auto";
        EXPECT_EQ(form->EditFill->Text(), "FF");
        SetInputs(*form, hex, 0, 0, "80000000", "80000000");
        WaitForSum(*form);
        form->CBoxReading->SetItemIndex(2);
        form->EditFill->SetText("a5");
        form->Hide();
    }
    auto form = OpenWindow();
    WaitForSum(*form);
    EXPECT_EQ(form->CBoxReading->ItemIndex(), 2);
    EXPECT_EQ(form->EditFill->Text(), "a5");
    EXPECT_EQ(form->LabelBeginData->Caption(), "03 ");
}

}  // namespace
}  // namespace kestrum::test
