// The window's controls where the user expects them, named, texted and in tab order.
#include <QAbstractButton>
#include <QRadioButton>
#include <QWidget>

#include "WindowFixture.h"
#include "platform/qt/QtNative.h"

namespace kestrum::test {
namespace {

class LayoutTest : public WindowTest {};

QWidget* Child(TFormKestrum& form, const char* name) {
    return NativeWidget(form)->findChild<QWidget*>(name);
}

TEST_F(LayoutTest, ControlsSitAtTheirDesignPlaces) {
    auto form = OpenWindow();
    EXPECT_EQ(form->ClientWidth(), 489);
    EXPECT_EQ(form->ClientHeight(), 342);
    EXPECT_EQ(NativeWidget(*form)->pos(), QPoint(192, 107));
    EXPECT_EQ(NativeWidget(*form)->font().pixelSize(), 15);

    // Labels size themselves: only their corner is fixed (width 0 here).
    struct Place {
        const char* name;
        int left, top, width, height;
    };
    const Place places[] = {
        {"LabelFName", 16, 16, 0, 0},         {"HCBoxTgtFile", 72, 16, 225, 23},
        {"ButtonBrowse", 312, 16, 75, 25},    {"RGroupEndian", 16, 48, 281, 49},
        {"ButtonAbout", 400, 16, 75, 25},     {"RGroupUnit", 16, 112, 283, 49},
        {"RGroupSign", 312, 112, 161, 49},    {"LabelBeginAddr", 16, 176, 0, 0},
        {"EditBeginAddr", 112, 176, 185, 23}, {"LabelBeginData", 112, 208, 0, 0},
        {"LabelEndAddr", 16, 232, 0, 0},      {"EditEndAddr", 112, 232, 185, 23},
        {"LabelEndData", 112, 264, 0, 0},     {"Bevel1", 0, 288, 489, 54},
        {"ButtonGo", 16, 300, 97, 25},        {"Label6", 144, 300, 0, 0},
        {"LabelSumDec", 184, 300, 0, 0},      {"Label7", 320, 300, 0, 0},
        {"LabelSumHex", 360, 300, 0, 0},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        QWidget* widget = Child(*form, p.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), QPoint(p.left, p.top));
        if (p.width > 0) {
            EXPECT_EQ(widget->size(), QSize(p.width, p.height));
        }
    }
    EXPECT_EQ(form->OpenDialog->Name(), "OpenDialog");
}

TEST_F(LayoutTest, TextsSelectionsAndEmphasis) {
    auto form = OpenWindow();
    EXPECT_EQ(form->LabelFName->Caption(), "ファイル：");
    EXPECT_EQ(form->LabelBeginAddr->Caption(), "開始アドレス：");
    EXPECT_EQ(form->LabelEndAddr->Caption(), "終了アドレス：");
    EXPECT_EQ(form->Label6->Caption(), "Dec:");
    EXPECT_EQ(form->Label7->Caption(), "Hex:");
    EXPECT_EQ(form->ButtonBrowse->Caption(), "&R・参照");
    EXPECT_EQ(form->ButtonAbout->Caption(), "&A・About");
    EXPECT_EQ(form->ButtonGo->Caption(), "&S・合計計算");
    EXPECT_TRUE(form->ButtonGo->Default());
    EXPECT_EQ(form->EditBeginAddr->Text(), "0");
    EXPECT_EQ(form->EditEndAddr->Text(), "0");
    EXPECT_EQ(form->HCBoxTgtFile->GetHistoryCount(), 10);
    EXPECT_EQ(form->HCBoxTgtFile->GetRegistryKey(), "Software\\ORVELT\\Kestrum\\");
    EXPECT_EQ(form->HCBoxTgtFile->GetSubKey(), "TgtFNameHistory");

    struct Group {
        TRadioGroup* group;
        std::string caption;
        std::vector<std::string> items;
    };
    const Group groups[] = {
        {form->RGroupEndian, "エンディアン", {"Big （正順）", "Little （逆順）"}},
        {form->RGroupUnit, "ユニット", {"1 バイト", "2 バイト", "4 バイト"}},
        {form->RGroupSign, "符号", {"無し", "付き"}},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.caption);
        EXPECT_EQ(g.group->Caption(), g.caption);
        EXPECT_EQ(g.group->ItemIndex(), 0);
        std::vector<std::string> shown;
        for (auto* button : NativeWidget(*g.group)->findChildren<QRadioButton*>()) {
            shown.push_back(button->text().toStdString());
        }
        EXPECT_EQ(shown, g.items);
    }
    for (TLabel* result : {form->LabelSumDec, form->LabelSumHex}) {
        EXPECT_TRUE(NativeWidget(*result)->font().bold());
    }
    EXPECT_FALSE(NativeWidget(*form->Label6)->font().bold());
}

TEST_F(LayoutTest, TabVisitsTheControlsInDesignOrder) {
    auto form = OpenWindow();
    const std::vector<TControl*> expected = {
        form->HCBoxTgtFile,  form->ButtonBrowse, form->RGroupEndian,
        form->ButtonAbout,   form->RGroupUnit,   form->RGroupSign,
        form->EditBeginAddr, form->EditEndAddr,  form->ButtonGo};
    // Walk the focus chain once round and note which control each stop belongs to.
    std::vector<TControl*> visited;
    QWidget* start = NativeWidget(*form->HCBoxTgtFile);
    QWidget* widget = start;
    do {
        for (TControl* control : expected) {
            QWidget* native = NativeWidget(*control);
            if ((widget == native || native->isAncestorOf(widget)) &&
                (widget->focusPolicy() & Qt::TabFocus) &&
                (visited.empty() || visited.back() != control)) {
                visited.push_back(control);
            }
        }
        widget = widget->nextInFocusChain();
    } while (widget != start && visited.size() <= 20);
    EXPECT_EQ(visited, expected);
}

}  // namespace
}  // namespace kestrum::test
