// A selectable label under Win32: a double-click takes the whole value, and
// its context menu speaks Japanese and copies that value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/ControlRecord.h"
#include "platform/win32/ValueLabel.h"
#include "tests/win32ui/ClipboardText.h"
#include "texts/Texts.h"

namespace kestrum {
namespace {

using namespace win32;

struct ValueLabel {
    TForm form;
    TLabel* label = new TLabel(&form);

    explicit ValueLabel(const std::string& caption) {
        form.SetClientSize(300, 60);
        label->SetBounds(8, 8, 5, 15);
        label->SetAutoSize(true);
        label->SetSelectable(true);
        label->SetCaption(caption);
        form.Show();
    }
    ~ValueLabel() { form.Hide(); }
    HWND Edit() const { return Hwnd(*label); }

    std::string Selected() const {
        DWORD start = 0, end = 0;
        SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return Narrow(Widen(WindowText(Edit())).substr(start, end - start));
    }
};

std::string ClipboardText() {
    return Narrow(test::ClipboardText());
}

void ClearClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

TEST(ValueLabel, DoubleClickSelectsTheWholeValueAndCtrlCCopiesIt) {
    struct Case {
        const char* caption;
        const char* value;
    };
    const Case cases[] = {
        {"-45437837606", "-45437837606"},  // word selection stops at the sign
        {"12 34 56 78 ", "12 34 56 78"},   // a preview: all four bytes, not the trailing blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ValueLabel shown(c.caption);
        RECT box;
        GetClientRect(shown.Edit(), &box);
        const LPARAM at = MAKELPARAM(box.right - 3, box.bottom / 2);  // on the last part of it
        PostMessageW(shown.Edit(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(shown.Edit(), WM_LBUTTONUP, 0, at);
        PostMessageW(shown.Edit(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(shown.Edit(), WM_LBUTTONUP, 0, at);
        Application->ProcessMessages();
        EXPECT_EQ(shown.Selected(), c.value);
        ClearClipboard();
        SendMessageW(shown.Edit(), WM_COPY, 0, 0);  // what the edit does with Ctrl+C
        EXPECT_EQ(ClipboardText(), c.value);
    }
}

// Items of the menu that is open now, read from inside its own loop.
std::vector<std::string> OpenMenuItems(bool* enabled) {
    std::vector<std::string> items;
    HWND window = FindWindowW(L"#32768", nullptr);
    auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.push_back(Narrow(text));
        *enabled =
            *enabled && !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED);
    }
    return items;
}

std::vector<std::string> seenItems;
bool seenEnabled = true;

TEST(ValueLabel, ContextMenuIsJapaneseAndCopiesTheValue) {
    ValueLabel shown("-45437837606");
    seenItems.clear();
    seenEnabled = true;
    // The menu runs its own loop: look at it from a timer there, then pick
    // its first item with the keys.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        seenItems = OpenMenuItems(&seenEnabled);
        if (seenItems.empty()) {
            EndMenu();
            return;
        }
        HWND window = FindWindowW(L"#32768", nullptr);
        PostMessageW(window, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
    });
    ClearClipboard();
    RECT box;
    GetWindowRect(shown.Edit(), &box);
    SendMessageW(shown.Edit(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(shown.Edit()),
                 MAKELPARAM(box.left + 2, box.top + 2));
    KillTimer(nullptr, timer);
    EXPECT_EQ(seenItems, (std::vector<std::string>{"コピー(&C)", "すべて選択(&A)"}));
    EXPECT_TRUE(seenEnabled);
    EXPECT_EQ(ClipboardText(), "-45437837606");  // nothing marked: all of it

    SendMessageW(shown.Edit(), EM_SETSEL, 1, 5);  // a part marked: that part
    RunValueMenuCommand(shown.Edit(), kValueMenuCopy);
    EXPECT_EQ(ClipboardText(), "4543");

    SendMessageW(shown.Edit(), EM_SETSEL, 0, 0);
    RunValueMenuCommand(shown.Edit(), kValueMenuSelectAll);
    EXPECT_EQ(shown.Selected(), "-45437837606");
}

// The menu is made in the language of the texts, whichever that is.
TEST(ValueLabel, TheMenuSpeaksTheLanguageOfTheTexts) {
    ValueLabel shown("12");
    for (const Language language : {Language::English, Language::Japanese}) {
        SetTextLanguage(language);
        HMENU menu = MakeValueMenu(shown.Edit());
        std::vector<std::string> items;
        for (UINT id : {kValueMenuCopy, kValueMenuSelectAll}) {
            wchar_t text[64] = {};
            GetMenuStringW(menu, id, text, 64, MF_BYCOMMAND);
            items.push_back(Narrow(text));
        }
        DestroyMenu(menu);
        EXPECT_EQ(items, (std::vector<std::string>{Text(TextId::kMenuCopy, language),
                                                   Text(TextId::kMenuSelectAll, language)}));
    }
    EXPECT_EQ(Text(TextId::kMenuCopy, Language::English), std::string("&Copy"));
}

TEST(ValueLabel, AnEmptyValueOffersNothingToCopy) {
    ValueLabel shown("");
    HMENU menu = MakeValueMenu(shown.Edit());
    for (UINT id : {kValueMenuCopy, kValueMenuSelectAll}) {
        EXPECT_TRUE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    }
    DestroyMenu(menu);
}

}  // namespace
}  // namespace kestrum
