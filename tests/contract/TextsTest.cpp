// Texts go into the controls and come back unchanged (UTF-8, also outside the
// basic plane); an auto-sized label follows its caption.
#include <gtest/gtest.h>

#include <string>

#include "platform/Dialogs.h"
#include "platform/Forms.h"

namespace kestrum {
namespace {

TEST(Texts, EveryControlGivesBackTheTextItWasGiven) {
    const std::string texts[] = {
        "",     "a.bin",          "ファイル：", "&S・合計計算",
        "a&&b", "  edges kept  ", "𠮷野家 🍚",   "C:\\データ\\x.bin",
    };
    TForm form;
    auto* label = new TLabel(&form);
    auto* edit = new TEdit(&form);
    auto* button = new TButton(&form);
    auto* group = new TRadioGroup(&form);
    auto* box = new TComboBox(&form);
    TOpenDialog dialog(nullptr);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        form.SetCaption(text);
        label->SetCaption(text);
        edit->SetText(text);
        button->SetCaption(text);
        group->SetCaption(text);
        box->SetText(text);
        box->Items().Add(text);
        label->SetName(text);
        dialog.SetFileName(text);
        EXPECT_EQ(form.Caption(), text);
        EXPECT_EQ(label->Caption(), text);
        EXPECT_EQ(edit->Text(), text);
        EXPECT_EQ(button->Caption(), text);
        EXPECT_EQ(group->Caption(), text);
        EXPECT_EQ(box->Text(), text);
        EXPECT_EQ(box->Items().Get(box->Items().Count() - 1), text);
        EXPECT_EQ(label->Name(), text);
        EXPECT_EQ(dialog.FileName(), text);
    }
}

TEST(Texts, TheOpenDialogHookSeesAndSetsTheFileName) {
    TOpenDialog dialog(nullptr);
    dialog.SetFileName("データ.bin");
    std::string seen;
    TOpenDialog::SetExecuteHook([&](std::string& name) {
        seen = name;
        name = "chosen.bin";
        return false;  // cancelled: the name stays
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen, "データ.bin");
    EXPECT_EQ(dialog.FileName(), "データ.bin");
    TOpenDialog::SetExecuteHook([](std::string& name) {
        name = "選んだ.bin";
        return true;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "選んだ.bin");
    TOpenDialog::SetExecuteHook({});
}

TEST(Texts, FontColourIsKept) {
    TForm form;
    auto* label = new TLabel(&form);
    EXPECT_EQ(label->FontColor(), clWindowText);
    for (TColor color : {clRed, clBlack, TColor{0x00123456}, clWindowText}) {
        label->SetFontColor(color);
        EXPECT_EQ(label->FontColor(), color);
    }
}

TEST(Label, AutoSizeFollowsEveryCaption) {
    TForm form;
    form.SetFont("MS UI Gothic", 15);
    auto* label = new TLabel(&form);
    label->SetBounds(112, 208, 5, 15);
    label->SetAutoSize(true);
    label->SetCaption("00 11 22 33");
    const int wide = label->Width();
    EXPECT_GT(wide, 5);
    EXPECT_EQ(label->Left(), 112);
    label->SetCaption("0");
    EXPECT_LT(label->Width(), wide);
    label->SetCaption("");
    EXPECT_GE(label->Height(), 10);  // an empty label keeps a line's height
}

}  // namespace
}  // namespace kestrum
