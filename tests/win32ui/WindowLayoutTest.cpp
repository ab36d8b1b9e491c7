// The program's window under Win32, in both languages, at 96 and 192 dpi: with
// the longest value each label can show, every text is drawn whole, at 11
// pixels or more (of 96 dpi), inside the window, and no control overlaps
// another. And its help text where the pointer rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/FormKestrum.h"
#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"
#include "tests/win32ui/WindowFont.h"
#include "texts/Texts.h"

#include <commctrl.h>

namespace kestrum {
namespace {

using namespace win32;

// The smallest text the window draws, in pixels at 96 dpi.
constexpr int kSmallestText = 11;

using test::FontOf;
using test::TextWidth;

// The character height of the window's font in device pixels.
int CharacterHeight(HWND hwnd) {
    LOGFONTW font{};
    GetObjectW(FontOf(hwnd), sizeof font, &font);
    if (font.lfHeight < 0) {
        return -font.lfHeight;
    }
    // A cell height: the character height is that less the internal leading.
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

std::wstring ClassName(HWND hwnd) {
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    return name;
}

RECT RectIn(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Intersect(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) {
            children.push_back(child);
        }
    }
    return children;
}

// The text of length characters that is widest in the label's font.
std::string WidestText(const TLabel& label, const std::string& alphabet, int length,
                       bool negative) {
    char widest = alphabet[0];
    for (const char c : alphabet) {
        if (TextWidth(Hwnd(label), std::wstring(1, wchar_t(c))) >
            TextWidth(Hwnd(label), std::wstring(1, wchar_t(widest)))) {
            widest = c;
        }
    }
    std::string text(static_cast<std::size_t>(length), widest);
    if (negative) {
        text[0] = '-';
    }
    return text;
}

// Every visible control lies inside the window, overlaps no other and draws
// its whole text at the smallest size or larger; so do the items of a radio group.
void ExpectAllFit(TFormKestrum& form, UINT dpi) {
    HWND window = Hwnd(form);
    // The client area as designed: the test's display may be too small for
    // the whole window at 192 dpi, which Wine then makes narrower.
    const RECT client{0, 0, Scale(848, dpi), Scale(342, dpi)};
    std::vector<HWND> controls;
    for (HWND child : VisibleChildren(window)) {
        if (TControl::FromNative(child) != form.Bevel1) {
            controls.push_back(child);
        }
    }
    ASSERT_GT(controls.size(), 30u);
    // A title keeps a gap before its value, also where it could shrink no further.
    for (const auto& [title, value] : {std::pair(form.LabelSizeTitle, form.LabelFileSize),
                                       std::pair(form.LabelLastAddrTitle, form.LabelLastAddr)}) {
        EXPECT_LE(title->Left() + title->Width() + 4, value->Left()) << title->Caption();
    }
    const int smallest = Scale(kSmallestText, dpi);
    for (HWND a : controls) {
        TControl* control = TControl::FromNative(a);
        SCOPED_TRACE(control ? control->Name() : Narrow(ClassName(a)));
        const RECT at = RectIn(a, window);
        EXPECT_TRUE(at.left >= client.left && at.top >= client.top && at.right <= client.right &&
                    at.bottom <= client.bottom)
            << at.left << "," << at.top << "-" << at.right << "," << at.bottom;
        for (HWND b : controls) {
            if (a != b) {
                TControl* other = TControl::FromNative(b);
                EXPECT_FALSE(Intersect(at, RectIn(b, window)))
                    << "overlaps " << (other ? other->Name() : Narrow(ClassName(b)));
            }
        }
        EXPECT_GE(CharacterHeight(a), smallest);
        const std::wstring text = Widen(WindowText(a));
        const std::wstring kind = ClassName(a);
        if (dynamic_cast<TLabel*>(control)) {
            EXPECT_LE(TextWidth(a, text), at.right - at.left) << Narrow(text);
        } else if (dynamic_cast<TButton*>(control)) {
            std::wstring shown = text;
            shown.erase(std::remove(shown.begin(), shown.end(), L'&'), shown.end());
            EXPECT_LT(TextWidth(a, shown) + Scale(6, dpi), at.right - at.left) << Narrow(text);
        } else if (dynamic_cast<TRadioGroup*>(control)) {
            const std::vector<HWND> items = VisibleChildren(a);
            for (HWND item : items) {
                SCOPED_TRACE(WindowText(item));
                EXPECT_GE(CharacterHeight(item), smallest);
                const RECT box = RectIn(item, a);
                // The check circle and its gap come before the text.
                const int mark = Scale(13 + 4, dpi);
                EXPECT_LE(TextWidth(item, Widen(WindowText(item))) + mark, box.right - box.left);
                for (HWND other : items) {
                    if (other != item) {
                        EXPECT_FALSE(Intersect(box, RectIn(other, a)));
                    }
                }
            }
        }
    }
}

// The program's window, with no modal window that could open and wait: a
// store notice is answered, an open dialog fails the test.
class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->SetMessageBoxHook(
            [](const std::string&, const std::string&, int) { return IDOK; });
        TOpenDialog::SetExecuteHook([](std::string&) {
            ADD_FAILURE() << "unexpected open dialog";
            return false;
        });
    }
    void TearDown() override {
        SetTextLanguage(Language::Japanese);
        Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
            ADD_FAILURE() << "unexpected message box: " << text;
            return IDOK;
        });
    }
    // Created as the application does, in the language's texts, and shown.
    static std::unique_ptr<TFormKestrum> OpenWindow(Language language) {
        SetTextLanguage(language);
        auto form = std::make_unique<TFormKestrum>();
        Application->HandleEvent(form->OnCreate);
        form->Show();
        Application->ProcessMessages();
        return form;
    }
};

struct LayoutCase {
    Language language;
    UINT dpi;
};

class WindowLayoutTest : public ProgramWindowTest,
                         public ::testing::WithParamInterface<LayoutCase> {};

// With the longest texts each value can have: a short decimal total keeps
// "Hex:" at the design's place; the longest one, where it does not fit there
// at the smallest size, moves it and the hexadecimal total right by just as
// much as it needs.
TEST_P(WindowLayoutTest, LongestTextsAreWholeLegibleAndApart) {
    auto form = OpenWindow(GetParam().language);
    const std::string hex = "0123456789ABCDEF";
    for (std::size_t i = 0; i < form->LabelCksum.size(); ++i) {
        TLabel* value = form->LabelCksum[i];
        value->SetCaption(WidestText(*value, hex, 2 << (i / 3), false));
    }
    form->LabelFilled->SetCaption(Text(TextId::kFilledBytes, {"4294967296"}));
    form->LabelFileSize->SetCaption(Text(TextId::kByteCount, {"68719476736"}));
    form->LabelCrc->SetCaption(WidestText(*form->LabelCrc, hex, 16, false));
    form->LabelCheck->SetCaption(msg::kCheckMismatch);
    form->LabelCheckStored->SetCaption(
        Text(TextId::kCheckStoredValue, {WidestText(*form->LabelCheckStored, hex, 16, false)}));
    form->LabelCheckComputed->SetCaption(
        Text(TextId::kCheckComputedValue, {WidestText(*form->LabelCheckComputed, hex, 16, false)}));
    const std::string longest = WidestText(*form->LabelSumDec, "0123456789", 20, true);
    form->LabelSumDec->SetCaption(longest);
    form->LabelSumHex->SetCaption(WidestText(*form->LabelSumHex, hex, 17, true));
    // Shown at 96 dpi, then at the case's: every text is measured anew, and
    // "Hex:" follows the total's new width.
    const UINT dpi = GetParam().dpi;
    if (dpi != WindowDpi(Hwnd(*form))) {
        RECT suggested{0, 0, 0, 0};
        SendMessageW(Hwnd(*form), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    for (const std::string& decimal : {longest, std::string("4232867"), longest}) {
        SCOPED_TRACE(decimal);
        form->LabelSumDec->SetCaption(decimal);
        const int decimalRight = form->LabelSumDec->Left() + form->LabelSumDec->Width();
        EXPECT_EQ(form->Label7->Left(), std::max(320, decimalRight + 8));
        EXPECT_EQ(form->LabelSumHex->Left(), form->Label7->Left() + 40);
        if (decimal.size() < 10) {
            EXPECT_EQ(form->Label7->Left(), 320);
        }
        ExpectAllFit(*form, dpi);
    }
    form->Hide();
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndDpi, WindowLayoutTest,
    ::testing::Values(LayoutCase{Language::Japanese, 96}, LayoutCase{Language::English, 96},
                      LayoutCase{Language::Japanese, 192}, LayoutCase{Language::English, 192}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        return std::string(info.param.language == Language::English ? "English" : "Japanese") +
               std::to_string(info.param.dpi);
    });

// The text of the form's tooltip for a control, or empty where it has none.
std::string TooltipOf(const TControl& control) {
    HWND form = GetAncestor(Hwnd(control), GA_ROOT);
    auto tips = static_cast<HWND>(GetPropW(form, L"KestrumHints"));
    if (!tips) {
        return {};
    }
    std::wstring text(4096, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form;
    tool.uId = reinterpret_cast<UINT_PTR>(Hwnd(control));
    tool.lpszText = text.data();
    SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return Narrow(text.c_str());
}

// Where the pointer rests on the CRC's choice or its caption, the window says
// what a CRC is fed, in the language of its texts.
TEST_F(ProgramWindowTest, TheCrcChoiceAndItsCaptionSayWhatACrcIsFed) {
    for (const Language language : {Language::Japanese, Language::English}) {
        auto form = OpenWindow(language);
        for (TControl* control :
             {static_cast<TControl*>(form->LabelCrcTitle), static_cast<TControl*>(form->CBoxCrc)}) {
            SCOPED_TRACE(control->Name());
            EXPECT_EQ(TooltipOf(*control), Text(TextId::kHelpCrcInput, language));
        }
        form->Hide();
    }
}

}  // namespace
}  // namespace kestrum
