// The window's CRC and check of a stored value: the CRC beside the checksum
// forms, the verdict with both values, the copied lines with what was summed
// first, and both choices across a restart.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "WindowFixture.h"
#include "platform/qt/QtNative.h"

namespace kestrum::test {
namespace {

class CrcWindowTest : public WindowTest {
protected:
    // "123456789", then its CRC-32 as stored little-endian, then a byte after it.
    std::string WriteChecked() {
        return WriteFile("checked.bin", {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x26, 0x39,
                                         0xF4, 0xCB, 0x00});
    }
    static void Choose(TComboBox* box, const std::string& item) {
        for (int i = 0; i < box->Items().Count(); ++i) {
            if (box->Items().Get(i) == item) {
                box->SetItemIndex(i);
                box->OnChange();
                return;
            }
        }
        ADD_FAILURE() << "no item " << item;
    }
};

TEST_F(CrcWindowTest, TheCrcAndTheVerdictShowBesideTheForms) {
    const std::string file = WriteChecked();
    auto form = OpenWindow();
    EXPECT_EQ(form->CBoxCrc->Items().Count(), 112) << "なし and the catalogue";
    EXPECT_EQ(form->CBoxCrc->ItemIndex(), 0);
    EXPECT_EQ(form->CBoxCheckForm->ItemIndex(), 0);
    SetInputs(*form, file, 0, 1, "0", "C");
    Choose(form->CBoxCrc, "CRC-32/ISO-HDLC");
    RunSum(*form);
    EXPECT_TRUE(boxes_.empty());
    // With its own CRC after it, the data give the CRC-32 residue.
    EXPECT_EQ(form->LabelCrc->Caption(), "2144DF1C") << "the stored bytes are in the range";
    EXPECT_EQ(form->LabelCheck->Caption(), "");

    Choose(form->CBoxCheckForm, "crc");
    form->EditCheckAddr->SetText("9");
    EXPECT_EQ(form->LabelCrc->Caption(), "") << "an input change clears the results";
    RunSum(*form);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form->LabelSumDec->Caption(), "477") << "the stored value is left out";
    EXPECT_EQ(form->LabelCrc->Caption(), "CBF43926");
    EXPECT_EQ(form->LabelCheck->Caption(), "一致");
    EXPECT_EQ(form->LabelCheckStored->Caption(), "保存値：CBF43926");
    EXPECT_EQ(form->LabelCheckComputed->Caption(), "計算値：CBF43926");

    QWidget* window = NativeWidget(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.substr(0, copied.find("Dec:")),
              "File: " + file +
                  "\nFormat: バイナリ\nRange: 00000000-0000000C\n"
                  "Unit: 1 byte, little-endian, unsigned\n");
    EXPECT_NE(copied.find("not32: FFFFFE22\nCRC-32/ISO-HDLC: CBF43926\n"
                          "Check crc at 00000009: stored CBF43926, computed CBF43926, match\n"),
              std::string::npos)
        << copied;

    // Big-endian, the same bytes are another value.
    form->RGroupEndian->SetItemIndex(0);
    form->RGroupEndian->OnClick();
    RunSum(*form);
    EXPECT_EQ(form->LabelCheck->Caption(), "不一致");
    EXPECT_EQ(form->LabelCheck->FontColor(), clRed);
    EXPECT_EQ(form->LabelCheckStored->Caption(), "保存値：2639F4CB");

    // A check that cannot be placed is told, and nothing is summed.
    form->EditCheckAddr->SetText("B");
    RunSum(*form);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(form->LabelSumDec->Caption(), "");
}

// Where the pointer rests on the CRC's choice or its caption, the window says
// what a CRC is fed, in the language of its texts.
TEST_F(CrcWindowTest, TheChoiceAndItsCaptionSayWhatACrcIsFed) {
    for (const Language language : {Language::Japanese, Language::English}) {
        SetTextLanguage(language);
        auto form = OpenWindow();
        for (TControl* control :
             {static_cast<TControl*>(form->LabelCrcTitle), static_cast<TControl*>(form->CBoxCrc)}) {
            SCOPED_TRACE(control->Name());
            EXPECT_EQ(NativeWidget(*control)->toolTip().toStdString(),
                      Text(TextId::kHelpCrcInput, language));
        }
        form->Hide();
    }
}

TEST_F(CrcWindowTest, TheChoicesSurviveARestart) {
    const std::string file = WriteChecked();
    {
        auto form = OpenWindow();
        SetInputs(*form, file, 0, 1, "0", "C");
        Choose(form->CBoxCrc, "CRC-16/MODBUS");
        Choose(form->CBoxCheckForm, "sum16");
        form->EditCheckAddr->SetText("a");
        form->Hide();
    }
    {
        auto form = OpenWindow();
        EXPECT_EQ(form->CBoxCrc->Items().Get(form->CBoxCrc->ItemIndex()), "CRC-16/MODBUS");
        EXPECT_EQ(form->CBoxCheckForm->Items().Get(form->CBoxCheckForm->ItemIndex()), "sum16");
        EXPECT_EQ(form->EditCheckAddr->Text(), "a");
        Choose(form->CBoxCrc, "なし");
        Choose(form->CBoxCheckForm, "なし");
        form->Hide();
    }
    auto form = OpenWindow();
    EXPECT_EQ(form->CBoxCrc->ItemIndex(), 0);
    EXPECT_EQ(form->CBoxCheckForm->ItemIndex(), 0);
}

}  // namespace
}  // namespace kestrum::test
