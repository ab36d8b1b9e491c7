// Which changes fire the controls' events, and the selection rules of radio
// groups and combo boxes, as the program sees them through the contract.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Forms.h"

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
