// The application object: the message-box hook and the standard exception display.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Exception.h"
#include "platform/Forms.h"
#include "tests/support/MessageBoxRecorder.h"

namespace kestrum {
namespace {

TEST(ExceptionDisplay, AFailingHandlerShowsAnErrorBoxAndTheFormGoesOn) {
    test::MessageBoxRecorder recorder;
    Application->SetTitle("Kestrum");
    TForm form;
    auto* button = new TButton(&form);
    auto* edit = new TEdit(&form);
    auto* group = new TRadioGroup(&form);
    group->SetItems({"a", "b"});
    int runs = 0;
    button->OnClick = [&] {
        if (++runs == 1) {
            throw std::runtime_error("レジストリに書き込めません。");
        }
    };
    edit->OnChange = [] { throw 42; };  // not even an exception class
    group->OnClick = [] { throw Exception("group"); };

    button->Click();
    button->Click();  // the second event is handled as usual
    EXPECT_EQ(runs, 2);
    edit->SetText("1");
    group->SetItemIndex(1);
    EXPECT_EQ(group->ItemIndex(), 1);

    ASSERT_EQ(recorder.boxes.size(), 3u);
    EXPECT_EQ(recorder.boxes[0].text, "レジストリに書き込めません。");
    EXPECT_FALSE(recorder.boxes[1].text.empty());
    EXPECT_EQ(recorder.boxes[2].text, "group");
    for (const test::ShownBox& box : recorder.boxes) {
        EXPECT_EQ(box.caption, "Kestrum");
        EXPECT_EQ(box.flags, MB_ICONERROR);
    }
}

TEST(ExceptionDisplay, AFailingDisplayDoesNotEscapeTheHandler) {
    Application->SetMessageBoxHook([](const std::string&, const std::string&, int) -> int {
        throw std::runtime_error("display broken");
    });
    EXPECT_NO_THROW(Application->HandleEvent([] { throw std::runtime_error("first"); }));
    test::MessageBoxRecorder restore;  // puts the failing hook back
}

TEST(MessageBox, FlagsCaptionAndResultPassThroughTheHook) {
    std::vector<test::ShownBox> seen;
    Application->SetMessageBoxHook(
        [&](const std::string& text, const std::string& caption, int flags) {
            seen.push_back({text, caption, flags});
            return 7;
        });
    const int flags[] = {MB_OK, MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION};
    for (int f : flags) {
        EXPECT_EQ(Application->MessageBox("text", f == MB_OK ? "" : "caption", f), 7);
    }
    test::MessageBoxRecorder restore;
    ASSERT_EQ(seen.size(), std::size(flags));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].flags, flags[i]);
        EXPECT_EQ(seen[i].caption, flags[i] == MB_OK ? "" : "caption");
    }
}

}  // namespace
}  // namespace kestrum
