// What reaches the program from the windows themselves: the notifications of
// the controls, the end of the session, and files dropped on the form.
#include "platform/win32/ControlRecord.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/MessageBoxRecorder.h"

namespace kestrum {
namespace {

using namespace win32;

void Notify(const TControl& control, UINT code) {
    HWND hwnd = Hwnd(control);
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

TEST(Notifications, ChangesByTheUserReachTheHandlersWithTheNewState) {
    TForm form;
    auto* edit = new TEdit(&form);
    auto* box = new TComboBox(&form);
    auto* group = new TRadioGroup(&form);
    box->Items().Add("a");
    box->Items().Add("b");
    group->SetItems({"x", "y", "z"});
    std::vector<std::string> seen;
    edit->OnChange = [&] { seen.push_back("edit " + edit->Text()); };
    box->OnChange = [&] { seen.push_back("box " + box->Text()); };
    group->OnClick = [&] { seen.push_back("group " + std::to_string(group->ItemIndex())); };

    // Typed into the edit (the control reports WM_SETTEXT as it reports typing).
    SetWindowTextW(Hwnd(*edit), L"12");
    // Picked from the list: the handler reads the picked entry as the text,
    // although the field shows it only after the notification.
    SendMessageW(Hwnd(*box), CB_SETCURSEL, 1, 0);
    SetWindowTextW(Hwnd(*box), L"");
    Notify(*box, CBN_SELCHANGE);
    // Typed at the end of the combo box's field.
    HWND field = FindWindowExW(Hwnd(*box), nullptr, L"Edit", nullptr);
    SendMessageW(field, EM_SETSEL, 1, 1);
    SendMessageW(field, WM_CHAR, 'q', 1);
    // Clicked: the third radio button checks itself, then tells its group.
    HWND third = GetWindow(GetWindow(GetWindow(Hwnd(*group), GW_CHILD), GW_HWNDNEXT), GW_HWNDNEXT);
    for (int click = 0; click < 2; ++click) {  // the second finds it selected: no event
        SendMessageW(third, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(Hwnd(*group), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(third), BN_CLICKED),
                     reinterpret_cast<LPARAM>(third));
    }

    const std::vector<std::string> expected = {"edit 12", "box b", "box bq", "group 2"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(box->ItemIndex(), -1);  // typed over the entry
}

TEST(Notifications, AFailureInAHandlerReachedThroughTheWindowIsShownAndTheWindowGoesOn) {
    test::MessageBoxRecorder recorder;
    TForm form;
    auto* edit = new TEdit(&form);
    int changes = 0;
    edit->OnChange = [&] {
        if (++changes == 1) {
            throw std::runtime_error("レジストリに書き込めません。");
        }
    };
    SetWindowTextW(Hwnd(*edit), L"1");
    SetWindowTextW(Hwnd(*edit), L"2");
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "レジストリに書き込めません。");
    EXPECT_EQ(recorder.boxes[0].flags, MB_ICONERROR);
}

TEST(Session, LogOffAndTheCloseBoxHideTheMainFormOnceAndEndRun) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {{"close box", WM_CLOSE, 0}, {"log-off", WM_ENDSESSION, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = nullptr;
        Application->CreateForm(form);
        int hidden = 0;
        bool visibleWhenHidden = true;
        form->OnHide = [&] {
            ++hidden;
            visibleWhenHidden = IsWindowVisible(Hwnd(*Application->MainForm())) != FALSE;
        };
        form->OnShow = [&] {
            EXPECT_EQ(SendMessageW(Hwnd(*form), WM_QUERYENDSESSION, 0, 0), TRUE);
            PostMessageW(Hwnd(*form), c.message, c.wParam, 0);
        };
        Application->Run();
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(visibleWhenHidden);
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
}

// A drop as the shell sends it: DROPFILES followed by the wide names.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
    std::wstring list;
    for (const std::wstring& name : names) {
        list += name;
        list += L'\0';
    }
    list += L'\0';
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST(Drops, DroppedFilesReachTheFormInTheirOrderAsUtf8UnlessInputIsBlocked) {
    TForm form;
    std::vector<std::vector<std::string>> drops;
    form.OnDropFiles = [&](const std::vector<std::string>& files) { drops.push_back(files); };
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        drops.clear();
        form.SetInputBlocked(blocked);
        SendMessageW(
            Hwnd(form), WM_DROPFILES,
            reinterpret_cast<WPARAM>(MakeDrop({L"C:\\data\\rom.bin", L"D:\\ファイル.bin"})), 0);
        if (blocked) {
            EXPECT_TRUE(drops.empty());
            continue;
        }
        ASSERT_EQ(drops.size(), 1u);
        const std::vector<std::string> expected = {"C:\\data\\rom.bin", "D:\\ファイル.bin"};
        EXPECT_EQ(drops[0], expected);
    }
}

TEST(BlockedInput, TypingAndClicksAreDroppedButAltF4StillClosesTheForm) {
    TForm form;
    auto* edit = new TEdit(&form);
    auto* button = new TButton(&form);
    button->SetBounds(8, 40, 75, 25);
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    int hidden = 0;
    form.OnHide = [&] { ++hidden; };
    form.Show();
    const auto click = [&] {
        const LPARAM inside = MAKELPARAM(10, 10);
        PostMessageW(Hwnd(*button), WM_LBUTTONDOWN, MK_LBUTTON, inside);
        PostMessageW(Hwnd(*button), WM_LBUTTONUP, 0, inside);
        Application->ProcessMessages();
    };
    click();
    ASSERT_EQ(clicks, 1) << "a click reaches an unblocked form";
    form.SetInputBlocked(true);
    PostMessageW(Hwnd(*edit), WM_CHAR, 'a', 1);
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), "");
    click();
    EXPECT_EQ(clicks, 1) << "the click was dropped";
    EXPECT_EQ(hidden, 0);
    PostMessageW(Hwnd(*edit), WM_SYSKEYDOWN, VK_F4, (LPARAM{1} << 29) | 1);  // with Alt
    Application->ProcessMessages();
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace kestrum
