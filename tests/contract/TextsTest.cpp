// Texts go into the controls and come back unchanged (UTF-8, also outside the
// basic plane); an auto-sized label follows its caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// A caption that would run past its room is drawn smaller, on the same row,
// down to the legible floor and no smaller: one too wide even there is drawn
// whole at the floor. One that fits keeps the full font.
TEST(Label, FitWidthShrinksOnlyWhatWouldNotFit) {
    TForm form;
    form.SetFont("MS UI Gothic", 15);
    auto* fitted = new TLabel(&form);
    auto* plain = new TLabel(&form);
    auto* floor = new TLabel(&form);
    floor->SetFontHeight(TLabel::kSmallestFitHeight);
    for (TLabel* label : {fitted, plain, floor}) {
        label->SetBounds(184, 300, 7, 15);
        label->SetFontBold(true);
        label->SetAutoSize(true);
    }
    fitted->SetFitWidth(128);
    struct Case {
        const char* caption;
        bool fits;
    };
    const Case cases[] = {
        {"4232867", true},
        {"-9223372036854775808", false},
        {"0", true},  // back to the full font after a shrink
        {"72057594021150720", false},
        {"", true},
    };
    plain->SetCaption("0");
    const int lineHeight = plain->Height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        for (TLabel* label : {fitted, plain, floor}) {
            label->SetCaption(c.caption);
        }
        EXPECT_EQ(fitted->Height(), lineHeight);
        if (c.fits) {
            EXPECT_EQ(fitted->Width(), plain->Width());
        } else {
            EXPECT_GT(plain->Width(), 128);
            EXPECT_LT(fitted->Width(), plain->Width());
            // Not below the floor, and not cut: at most as wide as the room,
            // or as the whole text at the floor where that is wider.
            EXPECT_GE(fitted->Width(), floor->Width());
            EXPECT_LE(fitted->Width(), std::max(128, floor->Width()));
        }
    }
}

// An auto-sized label tells when its size changes (by a caption or a room), so
// that what is beside it can follow; the same size again tells nothing.
TEST(Label, OnResizeFiresWhenTheSizeChanges) {
    TForm form;
    form.SetFont("MS UI Gothic", 15);
    auto* label = new TLabel(&form);
    label->SetAutoSize(true);
    int resizes = 0;
    label->OnResize = [&] { ++resizes; };
    struct Case {
        const char* step;
        std::function<void()> change;
        bool fires;
    };
    const Case cases[] = {
        {"a caption", [&] { label->SetCaption("0123456789"); }, true},
        {"the same again", [&] { label->SetCaption("0123456789"); }, false},
        {"a room it must shrink into", [&] { label->SetFitWidth(20); }, true},
        {"no room limit", [&] { label->SetFitWidth(0); }, true},
        {"a longer caption", [&] { label->SetCaption("0123456789 0123456789"); }, true},
        {"empty", [&] { label->SetCaption(""); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        resizes = 0;
        c.change();
        EXPECT_EQ(resizes, c.fires ? 1 : 0);
    }
}

TEST(Label, FontHeightOfItsOwnSurvivesBold) {
    TForm form;
    form.SetFont("MS UI Gothic", 15);
    auto* full = new TLabel(&form);
    auto* small = new TLabel(&form);
    small->SetFontHeight(10);
    for (TLabel* label : {full, small}) {
        label->SetAutoSize(true);
        label->SetCaption("FFFFFFFF");
    }
    const int smallPlain = small->Width();
    EXPECT_LT(smallPlain, full->Width());
    small->SetFontBold(true);
    full->SetFontBold(true);
    small->SetCaption("FFFFFFFF");
    full->SetCaption("FFFFFFFF");
    EXPECT_LT(small->Width(), full->Width());
    EXPECT_LT(small->Height(), full->Height());
}

}  // namespace
}  // namespace kestrum
