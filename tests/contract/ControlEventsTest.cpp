// Which changes fire the controls' events, and the selection rules of radio
// groups and combo boxes, as the program sees them through the contract.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/Forms.h"
#include "tests/support/UserInput.h"

namespace kestrum {
namespace {

TEST(RadioGroup, ItemIndexIsClampedAndFiresOnlyOnChange) {
    TForm form;
    auto* group = new TRadioGroup(&form);
    group->SetItems({"a", "b", "c"});
    int clicks = 0;
    group->OnClick = [&] { ++clicks; };

    struct Case {
        int asked, expected;
        bool fires;
    };
    const Case cases[] = {{1, 1, true},   {1, 1, false},   {3, 2, true}, {100, 2, false},
                          {-1, -1, true}, {-5, -1, false}, {0, 0, true}, {-7, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const int before = clicks;
        group->SetItemIndex(c.asked);
        EXPECT_EQ(group->ItemIndex(), c.expected);
        EXPECT_EQ(clicks - before, c.fires ? 1 : 0);
    }
}

TEST(RadioGroup, ANewListStartsWithNothingSelected) {
    TForm form;
    auto* group = new TRadioGroup(&form);
    group->SetItems({"a", "b", "c"});
    group->SetColumns(3);
    group->SetItemIndex(2);
    int clicks = 0;
    group->OnClick = [&] { ++clicks; };

    group->SetItems({"x", "y"});
    EXPECT_EQ(group->ItemCount(), 2);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
    group->SetColumns(0);  // taken as one column
    group->SetItemIndex(5);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    group->SetItems({});
    group->SetItemIndex(0);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

TEST(ComboBox, CodeChangesKeepTextAndFireNothing) {
    TForm form;
    auto* box = new TComboBox(&form);
    int changes = 0;
    box->OnChange = [&] { ++changes; };

    box->SetText("typed.bin");
    box->Items().Add("first.bin");  // into the empty list: nothing gets selected
    EXPECT_EQ(box->Text(), "typed.bin");
    EXPECT_EQ(box->ItemIndex(), -1);
    box->Items().Insert(0, "zero.bin");
    box->Items().Add("last.bin");
    EXPECT_EQ(box->Items().Count(), 3);
    EXPECT_EQ(box->Items().Get(0), "zero.bin");
    EXPECT_EQ(box->Items().Get(2), "last.bin");

    box->SetItemIndex(1);
    EXPECT_EQ(box->Text(), "first.bin");
    EXPECT_EQ(box->ItemIndex(), 1);
    box->Items().Delete(1);  // the shown text stays even when its item goes
    EXPECT_EQ(box->Text(), "first.bin");
    box->SetText("kept.bin");
    box->Items().Clear();
    EXPECT_EQ(box->Text(), "kept.bin");
    EXPECT_EQ(box->Items().Count(), 0);
    EXPECT_EQ(changes, 0);

    EXPECT_THROW(box->Items().Get(0), std::out_of_range);
    EXPECT_THROW(box->Items().Delete(-1), std::out_of_range);
    EXPECT_THROW(box->Items().Insert(1, "past the end"), std::out_of_range);
}

// The user's keys in a list-only box: typed text never becomes its text, a
// typed first letter, Up and Down choose an item and fire OnChange.
TEST(ComboBox, AListOnlyBoxTakesOnlyItsItems) {
    TForm form;
    auto* box = new TComboBox(&form, TComboBoxStyle::csDropDownList);
    EXPECT_EQ(box->Style(), TComboBoxStyle::csDropDownList);
    for (const char* item : {"auto", "raw", "hex", "srec"}) {
        box->Items().Add(item);
    }
    EXPECT_EQ(box->ItemIndex(), -1) << "nothing is chosen until code or user chooses";
    EXPECT_EQ(box->Text(), "");
    int changes = 0;
    box->OnChange = [&] { ++changes; };
    box->SetItemIndex(1);

    const struct {
        const char* step;
        std::function<void()> act;
        int index, changes;
    } steps[] = {
        {"typed 's' chooses the item it starts", [&] { test::TypeInto(*box, "s"); }, 3, 1},
        {"Up", [&] { test::PressKey(*box, test::TKey::Up); }, 2, 2},
        {"Up", [&] { test::PressKey(*box, test::TKey::Up); }, 1, 3},
        {"Down", [&] { test::PressKey(*box, test::TKey::Down); }, 2, 4},
        {"typed text that starts no item", [&] { test::TypeInto(*box, "xyz"); }, 2, 4},
        {"SetText of an item", [&] { box->SetText("auto"); }, 0, 4},
        {"an item inserted before it", [&] { box->Items().Insert(0, "elf"); }, 1, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(box->ItemIndex(), step.index);
        ASSERT_GE(step.index, 0);
        EXPECT_EQ(box->Text(), box->Items().Get(step.index));
        EXPECT_EQ(changes, step.changes);
    }

    box->SetText("AUTO");  // no item has this text exactly
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "");
    box->SetItemIndex(2);
    box->Items().Delete(2);  // its chosen item gone, a list-only box shows none
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(changes, 4);
}

TEST(Edit, OnChangeFiresForEveryChangeByCodeButNotForTheSameText) {
    TForm form;
    auto* edit = new TEdit(&form);
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    const struct {
        const char* text;
        int changes;
    } steps[] = {{"0", 1}, {"0", 1}, {"01f", 2}, {"", 3}, {"", 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        edit->SetText(step.text);
        EXPECT_EQ(edit->Text(), step.text);
        EXPECT_EQ(changes, step.changes);
    }
}

// A text set by code is kept whole, however long: no limit of the toolkit's
// own for what the user types cuts it.
TEST(Edit, KeepsALongTextWhole) {
    TForm form;
    auto* edit = new TEdit(&form);
    const std::string text = std::string(300000, 'z') + "end";
    edit->SetText(text);
    EXPECT_EQ(edit->Text(), text);
}

TEST(Button, ClickFiresOnlyWhenEnabled) {
    TForm form;
    auto* button = new TButton(&form);
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    EXPECT_TRUE(button->Enabled());
    button->Click();
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    button->Click();
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(true);
    button->Click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace kestrum
