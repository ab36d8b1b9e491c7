// The toolkit-free rules that every window backend takes from platform/common/:
// where a radio group puts its items, captions without their accelerator, the
// tab order and the list index check.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Forms.h"
#include "platform/common/Shared.h"

namespace kestrum {
namespace {

TEST(RadioCell, ItemsFillTheColumnsTopToBottom) {
    struct Case {
        int items, columns, rows;
        std::vector<std::pair<int, int>> cells;  // column and row of each item
    };
    const Case cases[] = {
        {0, 2, 1, {}},
        {1, 3, 1, {{0, 0}}},
        {2, 2, 1, {{0, 0}, {1, 0}}},
        {3, 2, 2, {{0, 0}, {0, 1}, {1, 0}}},
        {5, 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {4, 3, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},  // the last column stays empty
        {3, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},          // no columns reads as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " in " + std::to_string(c.columns));
        EXPECT_EQ(RadioRows(c.items, c.columns), c.rows);
        for (int i = 0; i < c.items; ++i) {
            const GridCell cell = RadioCell(i, c.items, c.columns);
            EXPECT_EQ(std::make_pair(cell.column, cell.row), c.cells[i]) << i;
        }
    }
}

// A character of the test's font: ASCII one unit wide, everything else two.
int TestWidth(std::string_view c) {
    return c.size() == 1 ? 1 : 2;
}

TEST(BreakMessageLines, ShortLinesStayWholeLongOnesBreakAtAClause) {
    struct Case {
        const char* what;
        std::string text;
        int maxWidth;
        std::string shown;
    };
    const Case cases[] = {
        {"fits", "正しいファイルを指定して下さい。", 40, "正しいファイルを指定して下さい。"},
        {"fits exactly", "開始アドレスが不正です。", 24, "開始アドレスが不正です。"},
        {"after the clause, not before the last two characters",
         "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。", 60,
         "終了アドレスは開始アドレス以上で、\n範囲の長さはユニットの倍数にして下さい。"},
        {"no clause: halves of equal width, no closing mark first", "あいうえおかきくけこさし。",
         20, "あいうえおかき\nくけこさし。"},
        {"a closing mark never starts a line", "あいうえおかき。くけこさし", 14,
         "あいうえおか\nき。くけこさし"},
        {"a path breaks after a separator", "/home/someone/firmware/images/rom-2024-01.bin", 30,
         "/home/someone/firmware/\nimages/rom-2024-01.bin"},
        {"each line on its own, empty lines kept",
         "Kestrum    Ver 1.31 RR\n\nあいうえお、かきくけこさし", 24,
         "Kestrum    Ver 1.31 RR\n\nあいうえお、\nかきくけこさし"},
        {"three lines", "あいうえお、かきくけこ、さしすせそ。", 14,
         "あいうえお、\nかきくけこ、\nさしすせそ。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BreakMessageLines(c.text, TestWidth, c.maxWidth), c.shown);
    }
}

TEST(WithoutAccelerator, DropsTheMarkAndKeepsADoubledOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"&S・合計計算", "S・合計計算"},
        {"参照(&B)...", "参照(B)..."},
        {"a&&b", "a&b"},
        {"end&", "end&"},
        {"&&&x", "&x"},
        {"", ""},
    };
    for (const auto& [caption, plain] : cases) {
        EXPECT_EQ(WithoutAccelerator(caption), plain) << caption;
    }
}

TEST(InTabOrder, OrdersByTabOrderAndLeavesOutTheRest) {
    TForm form;
    auto* a = new TEdit(&form);
    auto* b = new TButton(&form);
    auto* c = new TLabel(&form);  // never given a tab order
    auto* d = new TEdit(&form);
    a->SetTabOrder(2);
    b->SetTabOrder(0);
    d->SetTabOrder(2);  // the same order: the order given wins
    EXPECT_EQ(InTabOrder({a, b, c, nullptr, d}), (std::vector<TControl*>{b, a, d}));
    EXPECT_EQ(InTabOrder({d, a}), (std::vector<TControl*>{d, a}));
}

TEST(CheckListIndex, AcceptsOnlyIndexesInsideTheList) {
    EXPECT_NO_THROW(CheckListIndex(0, 1));
    EXPECT_NO_THROW(CheckListIndex(2, 3));
    for (int index : {-1, 3, 100}) {
        EXPECT_THROW(CheckListIndex(index, 3), std::out_of_range) << index;
    }
    try {
        CheckListIndex(7, 0);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& failure) {
        EXPECT_STREQ(failure.what(), "List index out of bounds (7)");
    }
}

TEST(ProgramName, IsTheLastPartOfThePath) {
    const std::pair<const char*, std::string> cases[] = {
        {"/usr/bin/kestrum", "kestrum"},
        {"kestrum", "kestrum"},
        {"./build/kestrum", "kestrum"},
        {"C:\\Program Files\\Kestrum\\kestrum.exe", "kestrum"},
        {"C:/tools/KESTRUM.EXE", "KESTRUM"},
        {".exe", ".exe"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ProgramName(path), name) << (path ? path : "(null)");
    }
}

TEST(FitIntoWorkArea, AWindowThatFitsStaysAnyOtherMovesJustInside) {
    const ScreenRect area{0, 0, 640, 427};  // 1280 x 900 at scale 2, less a panel
    struct Case {
        ScreenRect window;
        int left, top;
    };
    const Case cases[] = {
        {{192, 107, 495, 371}, 145, 56},   // the design place, off the right and the bottom
        {{100, 40, 495, 371}, 100, 40},    // fits: stays
        {{-30, -5, 200, 100}, 0, 0},       // off the left and the top
        {{192, 107, 700, 500}, 0, 0},      // larger than the area: its corner inside
        {{192, 107, 495, 371}, 192, 107},  // with no work area known it stays
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const ScreenRect fitted =
            FitIntoWorkArea(c.window, i + 1 == std::size(cases) ? ScreenRect{0, 0, 0, 0} : area);
        EXPECT_EQ(fitted.left, c.left);
        EXPECT_EQ(fitted.top, c.top);
        EXPECT_EQ(fitted.width, c.window.width);
        EXPECT_EQ(fitted.height, c.window.height);
    }
    // A work area that does not start at the origin (a panel on the left, a
    // second screen).
    const ScreenRect moved = FitIntoWorkArea({1900, 107, 495, 371}, {1280, 30, 1920, 1050});
    EXPECT_EQ(moved.left, 1900);
    EXPECT_EQ(FitIntoWorkArea({3000, 900, 495, 371}, {1280, 30, 1920, 1050}).left, 2705);
    EXPECT_EQ(FitIntoWorkArea({3000, 900, 495, 371}, {1280, 30, 1920, 1050}).top, 709);
}

}  // namespace
}  // namespace kestrum
