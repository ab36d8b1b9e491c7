// The open list of a combo box shows every entry whole: as wide as its widest
// entry up to the monitor's right edge, and an entry cut even then in a
// tooltip over it while the pointer is on it.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/ComboList.h"
#include "platform/win32/ControlRecord.h"
#include "tests/win32ui/WindowFont.h"

#include <commctrl.h>

namespace kestrum {
namespace {

using namespace win32;

HWND ListOf(const TComboBox& box) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(Hwnd(box), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.hwndList;
}

int Width(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect.right - rect.left;
}

int TextWidth(HWND hwnd, const std::string& text) {
    return test::TextWidth(hwnd, Widen(text));
}

RECT WorkArea(HWND hwnd) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// The pointer put on an entry of the open list, as the list sees it.
void PointAt(HWND list, int index) {
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    POINT onScreen = at;
    ClientToScreen(list, &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

std::string TipText(HWND tips, HWND list) {
    std::wstring text(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = list;
    tool.uId = 1;
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(wcslen(text.c_str()));
    return Narrow(text);
}

// A tooltip's text with its line breaks taken out.
std::string Joined(std::string lines) {
    std::string joined;
    for (char c : lines) {
        if (c != '\r' && c != '\n') {
            joined += c;
        }
    }
    return joined;
}

const std::string kShort = "a.bin";
const std::string kLong = "C:\\firmware\\builds\\2027-01-02\\release\\board-rev-c\\image.bin";
// Wider than any monitor the tests run on.
const std::string kHuge = "C:\\" + std::string(600, 'w') + "\\image.bin";

struct Fixture {
    TForm form;
    TComboBox* box = new TComboBox(&form);
    explicit Fixture(std::initializer_list<std::string> entries) {
        form.SetClientSize(300, 200);
        box->SetBounds(8, 8, 100, 23);
        for (const std::string& entry : entries) {
            box->Items().Add(entry);
        }
        form.Show();
        SetForegroundWindow(Hwnd(form));
    }
    HWND Open() {
        SendMessageW(Hwnd(*box), CB_SHOWDROPDOWN, TRUE, 0);
        return ListOf(*box);
    }
    void Close() { SendMessageW(Hwnd(*box), CB_SHOWDROPDOWN, FALSE, 0); }
};

TEST(ComboList, OpensAsWideAsItsWidestEntryUpToTheMonitorsEdge) {
    struct Case {
        const char* name;
        std::initializer_list<std::string> entries;
        const std::string* widest;  // null: none wider than the box
    };
    const Case cases[] = {
        {"short entries", {kShort, "b.bin"}, nullptr},
        {"a long path", {kShort, kLong}, &kLong},
        {"a path wider than the monitor", {kShort, kHuge, kLong}, &kHuge},
    };
    Fixture window({});
    HWND box = Hwnd(*window.box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.box->Items().Clear();
        for (const std::string& entry : c.entries) {
            window.box->Items().Add(entry);
        }
        const HWND list = window.Open();
        ASSERT_TRUE(IsWindowVisible(list));
        RECT placed{};
        GetWindowRect(box, &placed);
        const int room = WorkArea(box).right - placed.left;
        if (!c.widest) {
            EXPECT_EQ(Width(list), Width(box));
        } else if (TextWidth(box, *c.widest) < room) {
            RECT client{};
            GetClientRect(list, &client);
            EXPECT_GT(client.right, TextWidth(box, *c.widest));
            EXPECT_LT(Width(list), room);
        } else {
            EXPECT_EQ(Width(list), room);
        }
        window.Close();
    }
}

// Only an entry that the open list still cuts shows in a tooltip, placed
// over it and inside the monitor; it goes when the pointer moves to an entry
// that fits and when the list closes.
TEST(ComboList, AnEntryItCutsShowsWholeInATooltipOverIt) {
    Fixture window({kShort, kLong, kHuge});
    HWND box = Hwnd(*window.box);
    const HWND list = window.Open();
    ASSERT_TRUE(IsWindowVisible(list));
    PointAt(list, 1);  // widened to show it: no tooltip
    HWND tips = EntryTooltipOf(box);
    EXPECT_TRUE(tips == nullptr || !IsWindowVisible(tips));

    PointAt(list, 2);
    tips = EntryTooltipOf(box);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(IsWindowVisible(tips));
    const std::string shown = TipText(tips, list);
    EXPECT_EQ(Joined(shown), kHuge);  // whole, in lines as wide as the monitor
    EXPECT_NE(shown.find("\r\n"), std::string::npos);
    RECT tip{}, item{};
    GetWindowRect(tips, &tip);
    SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
    const RECT work = WorkArea(box);
    EXPECT_GE(tip.left, work.left);
    EXPECT_LE(tip.right, work.right);
    EXPECT_LE(tip.top, item.bottom);  // over the entry, not beside the pointer
    EXPECT_GE(tip.bottom, item.top);

    PointAt(list, 0);
    EXPECT_FALSE(IsWindowVisible(tips));
    PointAt(list, 2);
    EXPECT_TRUE(IsWindowVisible(tips));
    window.Close();
    EXPECT_FALSE(IsWindowVisible(tips));
}

}  // namespace
}  // namespace kestrum
