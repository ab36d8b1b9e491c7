// The window's controls where the user expects them, named, texted and in tab order.
#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "WindowFixture.h"
#include "platform/qt/QtNative.h"

namespace kestrum::test {
namespace {

class LayoutTest : public WindowTest {
protected:
    // The longest failure text: an ELF file without program headers, read as
    // ELF, as the window shows it.
    void ShowElfWithoutProgramHeaders(TFormKestrum& form) {
        std::vector<std::uint8_t> object = {0x7F, 'E', 'L', 'F', 2, 1, 1};
        object.resize(64);
        WriteFile("object.elf", object);
        SetFileText(form, Path("object.elf"));
        form.CBoxReading->SetItemIndex(4);
        form.EditFill->SetText("FF");  // a refresh with the reading as chosen
        WaitForSum(form);
    }
};

QWidget* Child(TFormKestrum& form, const char* name) {
    return NativeWidget(form)->findChild<QWidget*>(name);
}

TEST_F(LayoutTest, ControlsSitAtTheirDesignPlaces) {
    auto form = OpenWindow();
    // The design's 489 and the column of the CRC and the check.
    EXPECT_EQ(form->ClientWidth(), 848);
    EXPECT_EQ(form->ClientHeight(), 342);
    // At the design's place, or moved left just enough to fit the screen.
    const QWidget* window = NativeWidget(*form);
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->pos().y(), 107);
    EXPECT_EQ(window->pos().x(),
              std::max(screen.x(), std::min(192, screen.x() + screen.width() -
                                                     window->frameGeometry().width())));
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

// The text of `length` characters that is widest in the label's full font:
// its widest character of `alphabet` repeated, after an optional minus sign.
std::string WidestText(const TLabel& label, const char* alphabet, int length, bool negative) {
    const QFontMetrics metrics(NativeWidget(label)->font());
    char widest = alphabet[0];
    for (const char* c = alphabet; *c; ++c) {
        if (metrics.horizontalAdvance(QChar(*c)) > metrics.horizontalAdvance(QChar(widest))) {
            widest = *c;
        }
    }
    return (negative ? "-" : "") + std::string(length - (negative ? 1 : 0), widest);
}

// The smallest text the window draws, in pixels at 1x (and so at 2x).
constexpr int kSmallestText = 11;

// Every visible control stays inside the window, overlaps no other, and
// shows its whole text (shrunk, not cut).
void ExpectAllFit(TFormKestrum& form, const std::string& trace) {
    QWidget* window = NativeWidget(form);
    std::vector<QWidget*> controls;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        TControl* control = TControl::FromNative(child);
        if (control && control != form.Bevel1 && child->isVisible()) {
            controls.push_back(child);
        }
    }
    ASSERT_GT(controls.size(), 30u);
    // A title keeps a gap before its value, also where it could shrink no further.
    for (const auto& [title, value] : {std::pair(form.LabelSizeTitle, form.LabelFileSize),
                                       std::pair(form.LabelLastAddrTitle, form.LabelLastAddr)}) {
        if (!title->Caption().empty()) {
            EXPECT_LE(title->Left() + title->Width() + 4, value->Left())
                << title->Caption() << trace;
        }
    }
    for (QWidget* a : controls) {
        SCOPED_TRACE(a->objectName().toStdString() + trace);
        EXPECT_TRUE(window->rect().contains(a->geometry()));
        for (QWidget* b : controls) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << "overlaps " << b->objectName().toStdString();
            }
        }
        if (auto* label = qobject_cast<QLabel*>(a)) {
            const QFontMetrics metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
            EXPECT_GE(label->font().pixelSize(), kSmallestText);
        }
        if (auto* button = qobject_cast<QPushButton*>(a)) {
            const QString text = QString(button->text()).remove('&');
            EXPECT_LT(button->fontMetrics().horizontalAdvance(text) + 6, button->width())
                << text.toStdString();
        }
        // A group's items: each whole, none on another.
        const QList<QRadioButton*> items = a->findChildren<QRadioButton*>();
        for (QRadioButton* item : items) {
            EXPECT_LE(item->sizeHint().width(), item->width()) << item->text().toStdString();
            for (QRadioButton* other : items) {
                if (item != other) {
                    EXPECT_FALSE(item->geometry().intersects(other->geometry()))
                        << item->text().toStdString() << " overlaps "
                        << other->text().toStdString();
                }
            }
        }
    }
}

// Every text of the window, anywhere in it (captions, items, the reading's
// list), is Japanese-free in English: a text left out of the catalogue shows.
std::vector<std::string> WindowTexts(TFormKestrum& form) {
    std::vector<std::string> texts;
    for (QWidget* widget : NativeWidget(form)->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts.push_back(label->text().toStdString());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts.push_back(button->text().toStdString());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts.push_back(group->title().toStdString());
        } else if (auto* box = qobject_cast<QComboBox*>(widget); box && !box->isEditable()) {
            for (int i = 0; i < box->count(); ++i) {
                texts.push_back(box->itemText(i).toStdString());
            }
        }
    }
    return texts;
}

bool HasJapanese(const std::string& text) {
    // Kana, kanji and the full-width forms are three-byte UTF-8 led by E3-E9 or EF.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0xE3 && byte <= 0xE9) || byte == 0xEF;
    });
}

// With the longest texts each value can have, every control fits (see
// ExpectAllFit); for a raw file and for a firmware image.
TEST_F(LayoutTest, LongestTextsFitWithoutOverlapping) {
    const std::string huge = Path("huge.bin");
    WriteFile("huge.bin", {});
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 36);  // sparse: 11 digits, 9 in hex
    auto form = OpenWindow();
    SetInputs(*form, huge, 2, 0, "0", "3");
    ASSERT_EQ(form->LabelFileSize->Caption(), "68719476736 バイト");
    // The last of the rows beside the byte order stands apart from the sign
    // group's caption below it, and the first from the reading above it.
    ASSERT_FALSE(form->LabelAddrLimit->Caption().empty());
    EXPECT_LE(form->LabelAddrLimit->Top() + form->LabelAddrLimit->Height() + 3,
              form->RGroupSign->Top());
    EXPECT_GE(form->LabelSizeTitle->Top(), form->CBoxReading->Top() + form->CBoxReading->Height());

    const char* decimal = "0123456789";
    const char* hex = "0123456789ABCDEF";
    // A total is at most 20 characters in decimal and 17 in hexadecimal.
    for (const bool negative : {false, true}) {
        form->LabelSumDec->SetCaption(
            WidestText(*form->LabelSumDec, decimal, negative ? 20 : 19, negative));
        form->LabelSumHex->SetCaption(
            WidestText(*form->LabelSumHex, hex, negative ? 17 : 16, negative));
        for (std::size_t i = 0; i < form->LabelCksum.size(); ++i) {
            TLabel* value = form->LabelCksum[i];
            value->SetCaption(WidestText(*value, hex, 2 << (i / 3), false));
        }

        form->LabelFilled->SetCaption("補填：4294967296 バイト");
        // The CRC column: a 64-bit CRC, and the verdict on one.
        form->LabelCrc->SetCaption(WidestText(*form->LabelCrc, hex, 16, false));
        form->LabelCheck->SetCaption("不一致");
        for (TLabel* value : {form->LabelCheckStored, form->LabelCheckComputed}) {
            value->SetCaption("保存値：" + WidestText(*value, hex, 16, false));
        }
        ExpectAllFit(*form, negative ? " negative" : "");
    }
    // An image: its format and data count, its range, and why one cannot be read.
    WriteFile("image.hex", {':', '0', '0', '0', '0', '0', '0', '0', '1', 'F', 'F', '\n'});
    SetInputs(*form, Path("image.hex"), 2, 0, "0", "3");
    WaitForSum(*form);
    ASSERT_EQ(form->LabelSizeTitle->Caption(), "Intel HEX");
    form->LabelFileSize->SetCaption("1073741824 バイト");
    form->LabelLastAddr->SetCaption("88888888-88888888");
    ExpectAllFit(*form, " image");
    // A broken file of millions of lines.
    WriteFile("broken.hex", {'x', '\n'});
    SetFileText(*form, Path("broken.hex"));
    form->CBoxReading->SetItemIndex(2);
    form->EditFill->SetText("ff");  // a refresh with the reading as chosen
    WaitForSum(*form);
    ASSERT_EQ(form->LabelLastAddr->Caption(), "1 行目のレコードが正しくありません。");
    form->LabelLastAddr->SetCaption("12345678 行目のレコードが正しくありません。");
    ExpectAllFit(*form, " failure");
    // The longest failure text, an ELF file without program headers: on two
    // rows, the second ended with "…" if it must; the whole for screen readers.
    ShowElfWithoutProgramHeaders(*form);
    const std::string whole = NativeWidget(*form->LabelLastAddr)->accessibleName().toStdString();
    ASSERT_EQ(whole.rfind("ELF ファイルにプログラムヘッダーがありません。", 0), 0u) << whole;
    std::string shown = form->LabelLastAddr->Caption() + form->LabelAddrLimit->Caption();
    if (shown != whole) {
        ASSERT_EQ(shown.substr(shown.size() - 3), "…");
        shown.resize(shown.size() - 3);
        EXPECT_EQ(whole.rfind(shown, 0), 0u) << shown;
    }
    EXPECT_NE(form->LabelAddrLimit->Caption(), "");
    ExpectAllFit(*form, " long failure");
    // The totals stay on their row of the bottom panel.
    for (TLabel* total : {form->LabelSumDec, form->LabelSumHex}) {
        EXPECT_GE(total->Top(), form->Bevel1->Top());
        EXPECT_LE(total->Top() + total->Height(), form->Bevel1->Top() + form->Bevel1->Height());
    }
}

// In English, every text of the window is the catalogue's English one, and
// with the longest values every control fits as it does in Japanese.
TEST_F(LayoutTest, EnglishTextsFitWithoutOverlapping) {
    SetTextLanguage(Language::English);
    const std::string huge = Path("huge.bin");
    WriteFile("huge.bin", {});
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 36);
    auto form = OpenWindow();
    SetInputs(*form, huge, 2, 0, "0", "3");
    EXPECT_EQ(form->LabelFName->Caption(), "File:");
    EXPECT_EQ(form->ButtonGo->Caption(), "&Sum");
    EXPECT_EQ(form->LabelFileSize->Caption(), "68719476736 bytes");
    ASSERT_FALSE(form->LabelAddrLimit->Caption().empty());
    for (const std::string& text : WindowTexts(*form)) {
        EXPECT_FALSE(HasJapanese(text)) << text;
    }
    form->LabelSumDec->SetCaption(WidestText(*form->LabelSumDec, "0123456789", 20, true));
    form->LabelSumHex->SetCaption(WidestText(*form->LabelSumHex, "0123456789ABCDEF", 17, true));
    form->LabelFilled->SetCaption(Text(TextId::kFilledBytes, {"4294967296"}));
    ExpectAllFit(*form, " english");

    WriteFile("image.hex", {':', '0', '0', '0', '0', '0', '0', '0', '1', 'F', 'F', '\n'});
    SetInputs(*form, Path("image.hex"), 2, 0, "0", "3");
    WaitForSum(*form);
    form->LabelFileSize->SetCaption(Text(TextId::kByteCount, {"1073741824"}));
    form->LabelLastAddr->SetCaption("88888888-88888888");
    ExpectAllFit(*form, " english image");
    // The longest failure, an ELF file without program headers.
    ShowElfWithoutProgramHeaders(*form);
    EXPECT_EQ(NativeWidget(*form->LabelLastAddr)->accessibleName().toStdString(),
              msg::kElfNoProgramHeaders);
    EXPECT_NE(form->LabelAddrLimit->Caption(), "");
    ExpectAllFit(*form, " english long failure");
    for (const std::string& text : WindowTexts(*form)) {
        EXPECT_FALSE(HasJapanese(text)) << text;
    }
    form->Hide();
    SetTextLanguage(Language::Japanese);
}

// Whatever its length, a total ends a margin short of what is right of it
// (the window's edge for the hexadecimal one): texts of every length and
// digit, some of which would just fit without the margin. "Hex:" and its
// total keep the design's places for every decimal total that fits there at
// the legible floor; one that does not pushes them right by just as much.
TEST_F(LayoutTest, TotalsKeepTheirRightMargin) {
    auto form = OpenWindow();
    const int decimalRoom = 320 - 8 - form->LabelSumDec->Left();
    const auto expectPlaces = [&](const std::string& text) {
        SCOPED_TRACE(text);
        const int decimalRight = form->LabelSumDec->Left() + form->LabelSumDec->Width();
        if (form->LabelSumDec->Width() > decimalRoom) {
            ASSERT_EQ(NativeWidget(*form->LabelSumDec)->font().pixelSize(), kSmallestText);
        }
        ASSERT_EQ(form->Label7->Left(), std::max(320, decimalRight + 8));
        ASSERT_EQ(form->LabelSumHex->Left(), form->Label7->Left() + 40);
        ASSERT_LE(form->Label7->Left() + form->Label7->Width(), form->LabelSumHex->Left());
        ASSERT_LE(form->LabelSumHex->Left() + form->LabelSumHex->Width(), form->ClientWidth() - 8);
    };
    for (TLabel* total : {form->LabelSumDec, form->LabelSumHex}) {
        for (const char digit : std::string("0123456789ABCDEF")) {
            for (int length = 1; length <= 20; ++length) {
                for (const std::string& text :
                     {std::string(length, digit), "-" + std::string(length - 1, digit)}) {
                    total->SetCaption(text);
                    expectPlaces(text);
                }
            }
        }
    }
}

// The longest decimal total, in the widest digit, in bold: where it does not
// fit between "Dec:" and "Hex:" at 11 pixels (as in the fonts the test set-up
// installs), it moves "Hex:" and the hexadecimal total right, overlapping
// nothing; a short one puts them back at the design's places.
TEST_F(LayoutTest, ALongTotalMovesHexRightAndAShortOneBack) {
    auto form = OpenWindow();
    const std::string longest = WidestText(*form->LabelSumDec, "0123456789", 20, true);
    QFont floor = NativeWidget(*form->LabelSumDec)->font();
    floor.setPixelSize(kSmallestText);
    const bool tooWide =
        QFontMetrics(floor).horizontalAdvance(QString::fromStdString(longest)) > 320 - 8 - 184;
    struct Case {
        std::string decimal;
        bool moved;
    };
    const Case cases[] = {{"4232867", false}, {longest, tooWide}, {"-45437837606", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        form->LabelSumDec->SetCaption(c.decimal);
        form->LabelSumHex->SetCaption(WidestText(*form->LabelSumHex, "0123456789ABCDEF", 17, true));
        if (c.moved) {
            EXPECT_EQ(form->Label7->Left(),
                      form->LabelSumDec->Left() + form->LabelSumDec->Width() + 8);
            EXPECT_GT(form->Label7->Left(), 320);
        } else {
            EXPECT_EQ(form->Label7->Left(), 320);
        }
        EXPECT_EQ(form->LabelSumHex->Left(), form->Label7->Left() + 40);
        ExpectAllFit(*form, " " + c.decimal);
    }
}

TEST_F(LayoutTest, TabVisitsTheControlsInDesignOrder) {
    auto form = OpenWindow();
    const std::vector<TControl*> expected = {
        form->HCBoxTgtFile, form->ButtonBrowse, form->RGroupEndian, form->ButtonAbout,
        form->RGroupUnit, form->RGroupSign, form->EditBeginAddr, form->EditEndAddr, form->ButtonGo,
        // Beside the design, in the order they are seen: the reading, then
        // the CRC and the check's column.
        form->CBoxReading, form->EditFill, form->CBoxCrc, form->CBoxCheckForm, form->EditCheckAddr};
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
