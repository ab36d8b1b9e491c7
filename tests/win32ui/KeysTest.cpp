// The keys the message loop hands to the dialog manager: Enter runs the
// default button from an edit and from the combo box's field, Esc the cancel
// button, Alt with the underlined letter clicks its button, Tab follows the
// tab order.
#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/win32/ControlRecord.h"
#include "tests/win32ui/ClipboardText.h"

namespace kestrum {
namespace {

using namespace win32;

// The edit field inside a drop-down combo box, which has the focus when the user types.
HWND FieldOf(const TComboBox& box) {
    return FindWindowExW(Hwnd(box), nullptr, L"Edit", nullptr);
}

TEST(DialogKeys, EnterAndAcceleratorsClickTheirButtonThroughTheMessageLoop) {
    TForm form;
    form.SetClientSize(300, 120);
    auto* edit = new TEdit(&form);
    auto* box = new TComboBox(&form);
    auto* other = new TButton(&form);
    auto* sum = new TButton(&form);
    edit->SetBounds(8, 8, 100, 23);
    box->SetBounds(8, 40, 100, 23);
    other->SetCaption("&A・About");
    other->SetBounds(120, 8, 75, 25);
    sum->SetCaption("&S・合計計算");
    sum->SetBounds(120, 40, 97, 25);
    sum->SetDefault(true);
    other->SetCancel(true);
    int sums = 0, abouts = 0;
    sum->OnClick = [&] { ++sums; };
    other->OnClick = [&] { ++abouts; };
    form.Show();
    SetForegroundWindow(Hwnd(form));

    struct Case {
        const char* name;
        HWND focus;
        UINT message;
        WPARAM key;
        int sums, abouts;
    };
    const Case cases[] = {
        {"Enter in the edit", Hwnd(*edit), WM_KEYDOWN, VK_RETURN, 1, 0},
        {"Enter in the combo box's field", FieldOf(*box), WM_KEYDOWN, VK_RETURN, 1, 0},
        {"Alt+S in the edit", Hwnd(*edit), WM_SYSCHAR, 's', 1, 0},
        {"Alt+A in the combo box's field", FieldOf(*box), WM_SYSCHAR, 'a', 0, 1},
        {"Esc in the combo box's field", FieldOf(*box), WM_KEYDOWN, VK_ESCAPE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.focus, nullptr);
        sums = abouts = 0;
        SetFocus(c.focus);
        const LPARAM altDown = c.message == WM_SYSCHAR ? LPARAM{1} << 29 : 0;
        PostMessageW(c.focus, c.message, c.key, altDown | 1);
        Application->ProcessMessages();
        EXPECT_EQ(sums, c.sums);
        EXPECT_EQ(abouts, c.abouts);
    }
    form.Hide();
}

// A long run disables the inputs, among them the one with the focus, and
// makes the Sum button its stop button: Esc must still reach it.
TEST(DialogKeys, EscRunsTheCancelButtonAfterTheFocusedControlWasDisabled) {
    TForm form;
    form.SetClientSize(300, 120);
    auto* edit = new TEdit(&form);
    auto* box = new TComboBox(&form);
    auto* stop = new TButton(&form);
    edit->SetBounds(8, 8, 100, 23);
    box->SetBounds(8, 40, 100, 23);
    stop->SetBounds(120, 40, 97, 25);
    edit->SetTabOrder(0);
    box->SetTabOrder(1);
    stop->SetTabOrder(2);
    int stops = 0;
    stop->OnClick = [&] { ++stops; };
    form.Show();
    SetForegroundWindow(Hwnd(form));
    const struct {
        const char* name;
        HWND focus;
    } cases[] = {{"the edit", Hwnd(*edit)}, {"the combo box's field", FieldOf(*box)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetEnabled(true);
        box->SetEnabled(true);
        stop->SetCancel(false);
        SetFocus(c.focus);
        Application->ProcessMessages();
        stops = 0;
        edit->SetEnabled(false);
        box->SetEnabled(false);
        stop->SetCancel(true);
        EXPECT_EQ(GetFocus(), Hwnd(*stop)) << "the focus moved on to what can take it";
        // Where Windows sends the key: to the window with the focus, or, with
        // none, to the active window as a system key.
        const HWND focus = GetFocus();
        PostMessageW(focus ? focus : Hwnd(form), focus ? WM_KEYDOWN : WM_SYSKEYDOWN, VK_ESCAPE, 1);
        Application->ProcessMessages();
        EXPECT_EQ(stops, 1);
    }
    form.Hide();
}

TEST(DialogKeys, TabFollowsTheTabOrderIntoTheCheckedRadioButtonPastTheLabels) {
    TForm form;
    auto* third = new TEdit(&form);
    auto* first = new TEdit(&form);
    auto* group = new TRadioGroup(&form);
    auto* label = new TLabel(&form);  // no tab order: never visited
    group->SetItems({"a", "b", "c"});
    group->SetItemIndex(1);
    label->SetCaption("開始アドレス：");
    label->SetBounds(16, 176, 82, 15);
    third->SetBounds(112, 176, 185, 23);
    first->SetBounds(112, 232, 185, 23);
    third->SetTabOrder(2);
    first->SetTabOrder(0);
    group->SetTabOrder(1);
    form.Show();

    HWND checked = GetWindow(Hwnd(*group), GW_CHILD);
    checked = GetWindow(checked, GW_HWNDNEXT);  // the second button
    HWND at = Hwnd(*first);
    const HWND expected[] = {checked, Hwnd(*third), Hwnd(*first)};
    for (HWND next : expected) {
        at = GetNextDlgTabItem(Hwnd(form), at, FALSE);
        EXPECT_EQ(at, next);
    }
    // The label on an edit's row comes right before it, which names it for
    // screen readers; the edit on another row gets none.
    EXPECT_EQ(GetWindow(Hwnd(*third), GW_HWNDPREV), Hwnd(*label));
    EXPECT_NE(GetWindow(Hwnd(*first), GW_HWNDPREV), Hwnd(*label));
    form.Hide();
}

// A key of the form runs wherever the focus is, and only with its modifiers;
// the text it copies reaches the clipboard with CR LF line ends.
TEST(DialogKeys, AFormShortcutRunsFromAnyControlWithItsModifiersOnly) {
    TForm form;
    form.SetClientSize(200, 80);
    auto* edit = new TEdit(&form);
    edit->SetBounds(8, 8, 100, 23);
    int runs = 0;
    form.AddShortcut('c', true, [&] {
        ++runs;
        SetClipboardText("Dec: 3\nHex: 3\n");
    });
    form.Show();
    SetForegroundWindow(Hwnd(form));
    SetFocus(Hwnd(*edit));
    auto pressC = [&](bool control, bool shift) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(Hwnd(*edit), WM_KEYDOWN, 'C', 1);
        Application->ProcessMessages();
    };
    pressC(true, false);
    pressC(false, true);
    EXPECT_EQ(runs, 0);
    pressC(true, true);
    EXPECT_EQ(runs, 1);
    pressC(false, false);
    // Shift+C and C reached the field; Ctrl+Shift+C, which the form took, did not.
    EXPECT_EQ(edit->Text(), "Cc");
    EXPECT_EQ(test::ClipboardText(), L"Dec: 3\r\nHex: 3\r\n");
    form.Hide();
}

bool Framed(const TButton& button) {
    return (GetWindowLongPtrW(Hwnd(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// As in any dialog: the push button with the focus wears the default frame
// (Enter presses it); once the focus is elsewhere, the default button wears it
// again. DM_SETDEFID chooses another default, which DM_GETDEFID then names.
TEST(DialogKeys, TheDefaultFrameFollowsTheFocusAndComesBackToTheDefaultButton) {
    TForm form;
    form.SetClientSize(300, 120);
    auto* edit = new TEdit(&form);
    auto* about = new TButton(&form);
    auto* end = new TEdit(&form);
    auto* sum = new TButton(&form);
    edit->SetBounds(8, 8, 100, 23);
    about->SetBounds(120, 8, 75, 25);
    end->SetBounds(8, 40, 100, 23);
    sum->SetBounds(120, 40, 97, 25);
    edit->SetTabOrder(0);
    about->SetTabOrder(1);
    end->SetTabOrder(2);
    sum->SetTabOrder(3);
    sum->SetDefault(true);
    int sums = 0, abouts = 0;
    sum->OnClick = [&] { ++sums; };
    about->OnClick = [&] { ++abouts; };
    form.Show();
    SetForegroundWindow(Hwnd(form));
    SetFocus(Hwnd(*edit));
    Application->ProcessMessages();
    auto press = [](WPARAM key) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        Application->ProcessMessages();
    };

    EXPECT_TRUE(Framed(*sum));
    press(VK_TAB);
    ASSERT_EQ(GetFocus(), Hwnd(*about));
    EXPECT_TRUE(Framed(*about));
    EXPECT_FALSE(Framed(*sum));
    press(VK_TAB);
    ASSERT_EQ(GetFocus(), Hwnd(*end));
    EXPECT_TRUE(Framed(*sum));
    EXPECT_FALSE(Framed(*about));
    press(VK_RETURN);
    EXPECT_EQ(sums, 1);
    EXPECT_EQ(abouts, 0);

    SendMessageW(Hwnd(form), DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(Hwnd(*about))), 0);
    EXPECT_TRUE(about->Default());
    EXPECT_FALSE(sum->Default());
    EXPECT_EQ(LOWORD(SendMessageW(Hwnd(form), DM_GETDEFID, 0, 0)), GetDlgCtrlID(Hwnd(*about)));
    Application->ProcessMessages();
    EXPECT_TRUE(Framed(*about));
    EXPECT_FALSE(Framed(*sum));
    press(VK_RETURN);
    EXPECT_EQ(abouts, 1);
    form.Hide();
}

}  // namespace
}  // namespace kestrum
