// The form's look: sizes at 96 dpi scaled in one place when the dpi changes,
// the faces it draws with in each language, the colours that labels and radio
// buttons are painted in, and the lines of a message box.
#include <gtest/gtest.h>

#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/MessageLoop.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/win32ui/WindowFont.h"
#include "texts/Texts.h"

namespace kestrum {
namespace {

using namespace win32;

RECT ClientRectIn(HWND child, HWND form) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int FontHeight(HWND hwnd) {
    LOGFONTW font{};
    GetObjectW(test::FontOf(hwnd), sizeof font, &font);
    return font.lfHeight;
}

// The width of the window's text in the font it holds.
int TextWidth(HWND hwnd) {
    return test::TextWidth(hwnd, Widen(WindowText(hwnd)));
}

// The place asked for holds while the window fits its monitor's work area; a
// window that would run off it is moved inside.
TEST(Position, TheWindowStaysWhereAskedUnlessItWouldLeaveTheWorkArea) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    struct Case {
        int left, top;
        bool fits;
    };
    const Case cases[] = {{192, 107, true},
                          {Unscale(work.right, WindowDpi(nullptr)) - 100,
                           Unscale(work.bottom, WindowDpi(nullptr)) - 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        TForm form;
        form.SetFixedSingleBorder();
        form.SetClientSize(489, 342);
        form.SetPosition(c.left, c.top);
        form.Show();
        RECT outer;
        GetWindowRect(Hwnd(form), &outer);
        if (c.fits) {
            EXPECT_EQ(outer.left, Scale(c.left, WindowDpi(Hwnd(form))));
            EXPECT_EQ(outer.top, Scale(c.top, WindowDpi(Hwnd(form))));
        } else {
            EXPECT_GE(outer.left, work.left);
            EXPECT_GE(outer.top, work.top);
            EXPECT_LE(outer.right, work.right);
            EXPECT_LE(outer.bottom, work.bottom);
        }
        form.Hide();
    }
}

// A hint is a tool of the form's tooltip with the hint's text, for a label
// too (which then takes the pointer); an empty hint takes it away.
TEST(Hints, AControlsHintIsATooltipOfItsFormUntilItIsEmptied) {
    TForm form;
    auto* label = new TLabel(&form);
    label->SetCaption("label");
    label->SetHint("why it is red");
    HWND tips = static_cast<HWND>(GetPropW(Hwnd(form), L"KestrumHints"));
    ASSERT_NE(tips, nullptr);
    wchar_t text[80] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Hwnd(form);
    tool.uId = reinterpret_cast<UINT_PTR>(Hwnd(*label));
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(Narrow(text), "why it is red");
    EXPECT_TRUE(GetWindowLongPtrW(Hwnd(*label), GWL_STYLE) & SS_NOTIFY);
    label->SetHint("");
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST(Activation, BecomingTheActiveWindowFiresOnActivate) {
    TForm form;
    int activations = 0;
    form.OnActivate = [&] { ++activations; };
    form.Show();
    activations = 0;
    SendMessageW(Hwnd(form), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(activations, 0);
    SendMessageW(Hwnd(form), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(activations, 1);
    form.Hide();
}

TEST(Dpi, AChangeScalesTheFormEveryControlAndTheFont) {
    TForm form;
    form.SetFixedSingleBorder();
    form.SetFont("MS UI Gothic", 15);
    form.SetClientSize(489, 342);
    auto* edit = new TEdit(&form);
    edit->SetBounds(112, 176, 185, 23);
    auto* label = new TLabel(&form);
    label->SetBounds(16, 176, 82, 15);
    label->SetAutoSize(true);
    label->SetCaption("開始アドレス：");
    auto* group = new TRadioGroup(&form);
    group->SetBounds(16, 48, 281, 49);
    group->SetColumns(2);
    group->SetItems({"Big （正順）", "Little （逆順）"});
    auto* total = new TLabel(&form);
    total->SetBounds(184, 300, 7, 15);
    total->SetAutoSize(true);
    total->SetFontBold(true);
    total->SetCaption("4232867");
    // A box and an edit side by side in a smaller font of their own.
    auto* box = new TComboBox(&form, TComboBoxStyle::csDropDownList);
    box->SetBounds(312, 44, 96, 23);
    box->SetFontHeight(12);
    auto* small = new TEdit(&form);
    small->SetBounds(450, 44, 31, 23);
    small->SetFontHeight(12);

    struct Case {
        UINT dpi;
    };
    const Case cases[] = {{192}, {144}, {96}};
    const int labelWidthAt96 =
        ClientRectIn(Hwnd(*label), Hwnd(form)).right - ClientRectIn(Hwnd(*label), Hwnd(form)).left;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The size the system asks for before it moves the window to a monitor:
        // the client area scaled, with a frame around it.
        SIZE scaled{};
        EXPECT_TRUE(SendMessageW(Hwnd(form), WM_GETDPISCALEDSIZE, c.dpi,
                                 reinterpret_cast<LPARAM>(&scaled)));
        EXPECT_GT(scaled.cx, MulDiv(489, c.dpi, 96));
        EXPECT_LT(scaled.cx, MulDiv(489 + 40, c.dpi, 96));
        EXPECT_GT(scaled.cy, MulDiv(342, c.dpi, 96));
        EXPECT_LT(scaled.cy, MulDiv(342 + 60, c.dpi, 96));
        RECT suggested{0, 0, 0, 0};
        SendMessageW(Hwnd(form), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const RECT at = ClientRectIn(Hwnd(*edit), Hwnd(form));
        EXPECT_EQ(at.left, MulDiv(112, c.dpi, 96));
        EXPECT_EQ(at.top, MulDiv(176, c.dpi, 96));
        EXPECT_EQ(at.right - at.left, MulDiv(185, c.dpi, 96));
        EXPECT_EQ(at.bottom - at.top, MulDiv(23, c.dpi, 96));
        // The edit in its own font is as high as the box beside it, whose
        // height comes from that font.
        const RECT boxAt = ClientRectIn(Hwnd(*box), Hwnd(form));
        const RECT smallAt = ClientRectIn(Hwnd(*small), Hwnd(form));
        EXPECT_EQ(smallAt.top, boxAt.top);
        EXPECT_EQ(smallAt.bottom - smallAt.top, boxAt.bottom - boxAt.top);
        EXPECT_LT(smallAt.bottom - smallAt.top, MulDiv(23, c.dpi, 96));
        // The frame is sized for the new dpi, which a real change gives the
        // caption too; here only the width of the client area can be judged.
        RECT client;
        GetClientRect(Hwnd(form), &client);
        EXPECT_EQ(client.right, MulDiv(489, c.dpi, 96));
        // The radio buttons share the group's new width, side by side.
        HWND left = GetWindow(Hwnd(*group), GW_CHILD);
        HWND right = GetWindow(left, GW_HWNDNEXT);
        const RECT first = ClientRectIn(left, Hwnd(*group));
        const RECT second = ClientRectIn(right, Hwnd(*group));
        EXPECT_EQ(first.left, MulDiv(8, c.dpi, 96));
        EXPECT_EQ(second.left, first.right);
        EXPECT_NEAR(second.right, MulDiv(281 - 8, c.dpi, 96), 4);
        EXPECT_GT(first.bottom - first.top, FontHeight(left) * -1);
        // What the program sees stays at 96 dpi.
        EXPECT_EQ(edit->Left(), 112);
        EXPECT_EQ(edit->Width(), 185);
        EXPECT_EQ(form.ClientWidth(), 489);
        // Every control, the bold one too, gets the font for the new dpi.
        EXPECT_EQ(FontHeight(Hwnd(*edit)), -MulDiv(15, c.dpi, 96));
        EXPECT_EQ(FontHeight(Hwnd(*total)), -MulDiv(15, c.dpi, 96));
        // A label that fits its text is measured again in that font (text
        // widths do not scale exactly with the dpi, so it is measured here too).
        const RECT text = ClientRectIn(Hwnd(*label), Hwnd(form));
        EXPECT_EQ(text.right - text.left, TextWidth(Hwnd(*label)));
        EXPECT_GT(text.right - text.left, MulDiv(labelWidthAt96, c.dpi, 96) * 3 / 4);
        EXPECT_EQ(text.left, MulDiv(16, c.dpi, 96));
    }
}

// Whether the font the window holds has a glyph for every character of its text.
bool DrawsItsText(HWND hwnd) {
    const std::wstring text = Widen(WindowText(hwnd));
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, test::FontOf(hwnd));
    std::wstring glyphs(text.size(), L'\0');
    const DWORD mapped =
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                         reinterpret_cast<WORD*>(glyphs.data()), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return mapped == text.size() && glyphs.find(wchar_t(0xFFFF)) == std::wstring::npos;
}

bool HasVariablePitch(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, test::FontOf(hwnd));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;  // the bit's name says the opposite
}

// A form's family that is missing, or that claims Japanese but has no digits
// (Droid Sans Fallback, which the test set-up installs for this), gives way to
// a face that draws the window's texts: a long total is drawn, not boxes, and
// shrinks towards its room.
TEST(Fonts, AFamilyThatCannotDrawTheTextsGivesWayToOneThatCan) {
    for (const char* family : {"Droid Sans Fallback", "Kestrum No Such Face"}) {
        SCOPED_TRACE(family);
        TForm form;
        form.SetFont(family, 15);
        auto* caption = new TLabel(&form);
        caption->SetAutoSize(true);
        caption->SetCaption("開始アドレス：");
        auto* total = new TLabel(&form);
        total->SetBounds(184, 300, 7, 15);
        total->SetAutoSize(true);
        total->SetFontBold(true);
        total->SetCaption("-9223372036854775808");
        const int fullWidth = total->Width();
        total->SetFitWidth(128);
        EXPECT_TRUE(DrawsItsText(Hwnd(*caption)));
        EXPECT_TRUE(DrawsItsText(Hwnd(*total)));
        EXPECT_GT(fullWidth, 128);
        EXPECT_LT(total->Width(), fullWidth);
        EXPECT_GT(total->Width(), 64);
        // Of variable pitch where there is one (IPAPGothic is installed): a
        // face of fixed pitch draws kana as wide as kanji, too wide for the
        // captions of the layout.
        EXPECT_TRUE(HasVariablePitch(Hwnd(*caption)));
    }
}

// Whether the backslash, as the window's font draws it on the screen, leans
// as one does: the ink of its top rows lies left of that of its bottom rows.
// A yen sign stands upright.
bool DrawsABackslash(HWND hwnd) {
    constexpr int side = 64;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, test::FontOf(hwnd));
    const RECT all{0, 0, side, side};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 4, 4, L"\\", 1);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    const auto inked = [&](int x, int y) { return (pixels[y * side + x] & 0xFF) < 0x80; };
    int top = side, bottom = -1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (inked(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The mean column of the ink in a band of rows.
    const auto middle = [&](int from, int to) {
        double sum = 0;
        int count = 0;
        for (int y = from; y <= to; ++y) {
            for (int x = 0; x < side; ++x) {
                if (inked(x, y)) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count ? sum / count : 0.0;
    };
    const int quarter = (bottom - top) / 4;
    const double shift = middle(bottom - quarter, bottom) - middle(top, top + quarter);
    const bool leans = bottom - top >= 4 && shift >= 1.5 && shift >= (bottom - top) / 4.0;
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return leans;
}

// A Japanese face draws the backslash of a path as a yen sign, as Japanese
// Windows does: in Japanese the form keeps the Japanese face it asks for, in
// English it draws in a Latin one, also where a label takes a height of its
// own or shrinks to fit. (The test prefix maps the English face to DejaVu
// Sans, fonts-dejavu-core.)
TEST(Fonts, InEnglishAPathsBackslashIsNoYenSign) {
    struct Case {
        Language language;
        bool backslashIsYen;
    };
    for (const Case c : {Case{Language::Japanese, true}, Case{Language::English, false}}) {
        SCOPED_TRACE(c.language == Language::Japanese ? "Japanese" : "English");
        SetTextLanguage(c.language);
        TForm form;
        form.SetFont("MS UI Gothic", 15);
        const char* path = "C:\\rom\\firmware.bin";
        auto* plain = new TLabel(&form);
        plain->SetAutoSize(true);
        plain->SetCaption(path);
        auto* small = new TLabel(&form);
        small->SetFontHeight(10);
        auto* fitted = new TLabel(&form);
        fitted->SetFitWidth(plain->Width() * 3 / 4);
        for (TLabel* label : {plain, small, fitted}) {
            label->SetAutoSize(true);
            label->SetCaption(path);
            EXPECT_EQ(DrawsABackslash(Hwnd(*label)), !c.backslashIsYen);
        }
        EXPECT_LT(fitted->Width(), plain->Width());  // drawn in a smaller font of its own
    }
    SetTextLanguage(Language::Japanese);
}

TEST(Colours, LabelsEditsAndRadioButtonsPaintInTheirControlsColour) {
    TForm form;
    form.SetColor(clBtnFace);
    auto* label = new TLabel(&form);
    auto* selectable = new TLabel(&form);
    selectable->SetSelectable(true);
    auto* group = new TRadioGroup(&form);
    group->SetItems({"a", "b"});
    HWND radio = GetWindow(Hwnd(*group), GW_CHILD);

    struct Case {
        const char* name;
        TControl* control;
        HWND sender;  // the window that asks its parent for the colour
        HWND parent;
        TColor color;
        COLORREF expected;
    };
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const Case cases[] = {
        {"label, red", label, Hwnd(*label), Hwnd(form), clRed, RGB(255, 0, 0)},
        {"label, window text", label, Hwnd(*label), Hwnd(form), clWindowText, windowText},
        {"selectable label, red", selectable, Hwnd(*selectable), Hwnd(form), clRed, RGB(255, 0, 0)},
        {"radio button of a red group", group, radio, Hwnd(*group), clRed, RGB(255, 0, 0)},
        {"radio button, window text", group, radio, Hwnd(*group), clWindowText, windowText},
    };
    HDC dc = GetDC(Hwnd(form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.control->SetFontColor(c.color);
        SetTextColor(dc, RGB(1, 2, 3));
        const LRESULT brush =
            SendMessageW(c.parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(c.sender));
        EXPECT_EQ(GetTextColor(dc), c.expected);
        EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(Hwnd(form), dc);
}

TEST(MessageBoxText, ALongSentenceBreaksAfterAClauseAShortOneStaysWhole) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"正しいファイルを指定して下さい。", "正しいファイルを指定して下さい。"},
        {"終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。",
         "終了アドレスは開始アドレス以上で、\n範囲の長さはユニットの倍数にして下さい。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BreakForMessageBox(c.text, nullptr), c.shown);
    }
}

}  // namespace
}  // namespace kestrum
