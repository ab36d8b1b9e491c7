// The form's font: the family asked for, or a Japanese face that draws the
// window's texts where it is missing, made for the form's dpi, with a bold
// twin for the totals. English texts are drawn in the face of an English
// Windows's dialogs instead of a Japanese one.
#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/win32/Fonts.h"

#include "platform/win32/ControlRecord.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/FormWindow.h"
#include "texts/Texts.h"

namespace kestrum::win32 {

namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one match is enough
}

// Whether the family is installed with the character set (any, by default).
bool FamilyInstalled(const std::wstring& family, BYTE charset = DEFAULT_CHARSET) {
    if (family.empty() || family.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTW query{};
    query.lfCharSet = charset;
    family.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// A face that claims the Japanese character set: its letters and digits would
// do for English too, but it draws the backslash of a path as a yen sign, as
// Japanese Windows does.
bool ClaimsJapanese(const std::wstring& family) {
    return FamilyInstalled(family, SHIFTJIS_CHARSET);
}

// Japanese texts ask for the Japanese character set, so that the font mapper
// keeps to a Japanese face; English ones for any, so that it keeps to the
// face named, and the system's font linking draws the Japanese names of
// files in it.
BYTE CharsetFor(Language language) {
    return language == Language::Japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
}

HFONT MakeFont(const std::wstring& family, int height, UINT dpi, bool bold, BYTE precision,
               BYTE charset) {
    LOGFONTW font{};
    font.lfHeight = -Scale(height, dpi);  // negative: the character height, without leading
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = charset;
    font.lfOutPrecision = precision;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    family.copy(font.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// What the window's texts are made of: digits and letters for the totals, the
// checksums and the file name, kana and kanji for the captions. A face that
// claims the Japanese character set may still lack some of them (a CJK
// fallback face without Latin letters): it would draw boxes, and measure each
// missing glyph a full em wide, too wide for any smaller height to fit.
// In English the captions are Latin too, and a path's backslash is one more.
constexpr wchar_t kWindowCharacters[] = L"0123456789ABCDEFabcdefxyz:.-ファイル開始終了合計計算";
constexpr wchar_t kEnglishWindowCharacters[] = L"0123456789ABCDEFabcdefxyzSU:.-\\";

template <std::size_t size>
bool DrawsAll(const std::wstring& family, const wchar_t (&characters)[size], BYTE charset) {
    HFONT font = MakeFont(family, 15, 96, false, OUT_DEFAULT_PRECIS, charset);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    constexpr int count = static_cast<int>(size) - 1;
    std::array<WORD, count> glyphs{};
    const bool mapped = GetGlyphIndicesW(screen, characters, count, glyphs.data(),
                                         GGI_MARK_NONEXISTING_GLYPHS) == count;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return mapped &&
           std::none_of(glyphs.begin(), glyphs.end(), [](WORD glyph) { return glyph == 0xFFFF; });
}

bool DrawsTheWindowsTexts(const std::wstring& family) {
    return DrawsAll(family, kWindowCharacters, SHIFTJIS_CHARSET);
}

// The first faces found of each pitch.
struct FaceSearch {
    std::wstring proportional;
    std::wstring fixed;
};

// Vertical twins ("@...") and bitmap faces, which cannot be drawn smaller to
// fit a width, are passed over.
int CALLBACK NoteUsableFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) {
    auto& search = *reinterpret_cast<FaceSearch*>(found);
    const std::wstring family = font->lfFaceName;
    const bool fixed = (font->lfPitchAndFamily & 0x3) == FIXED_PITCH;
    std::wstring& slot = fixed ? search.fixed : search.proportional;
    if (slot.empty() && !family.empty() && family[0] != L'@' && !(type & RASTER_FONTTYPE) &&
        DrawsTheWindowsTexts(family)) {
        slot = family;
    }
    return search.proportional.empty() ? 1 : 0;  // 0: done
}

// The first Japanese face of the system that draws the window's texts; one of
// fixed pitch only where there is no other, as its kana are as wide as kanji
// and the captions of the layout would not fit.
std::wstring FirstUsableJapaneseFace() {
    LOGFONTW query{};
    query.lfCharSet = SHIFTJIS_CHARSET;
    FaceSearch search;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteUsableFace, reinterpret_cast<LPARAM>(&search), 0);
    ReleaseDC(nullptr, screen);
    return search.proportional.empty() ? search.fixed : search.proportional;
}

// The family asked for, else the UI fonts of newer Windows that cover
// Japanese, else any Japanese face that draws the window's texts. Left to
// itself the font mapper takes the first face that claims the character set,
// which need not draw a digit.
std::wstring ChooseFamily(const std::wstring& asked) {
    const std::array<std::wstring, 3> candidates{asked, L"Yu Gothic UI", L"Meiryo UI"};
    for (const std::wstring& family : candidates) {
        if (FamilyInstalled(family) && DrawsTheWindowsTexts(family)) {
            return family;
        }
    }
    const std::wstring any = FirstUsableJapaneseFace();
    return any.empty() ? asked : any;
}

// The family asked for where it is a Latin face, else the face of an English
// Windows's dialogs and messages: Segoe UI from Vista on, Tahoma (the face
// behind "MS Shell Dlg 2") before it. Where neither is installed the Japanese
// choice stands, as it draws the texts.
std::wstring ChooseEnglishFamily(const std::wstring& asked) {
    const auto usable = [](const std::wstring& family) {
        return FamilyInstalled(family) &&
               DrawsAll(family, kEnglishWindowCharacters, DEFAULT_CHARSET);
    };
    if (!ClaimsJapanese(asked) && usable(asked)) {
        return asked;
    }
    for (const wchar_t* family : {L"Segoe UI", L"Tahoma"}) {
        if (usable(family)) {
            return family;
        }
    }
    return {};
}

// Without a family of its own the form uses the system's message font.
HFONT MakeMessageFont(UINT dpi, bool bold) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight =
        MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(WindowDpi(nullptr)));
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&font);
}

void Release(HFONT& font) {
    if (font) {
        DeleteObject(font);
        font = nullptr;
    }
}

}  // namespace

// Replaces the form's fonts; the caller gives the new ones to the controls
// before the old ones go (ReleaseFonts).
FormFonts MakeFormFonts(const FormWindow& form) {
    const Language language = TextLanguage();
    if (form.fontFamily.empty() || form.fontHeight <= 0) {
        return {MakeMessageFont(form.dpi, false),
                MakeMessageFont(form.dpi, true),
                {},
                CharsetFor(language)};
    }
    std::wstring family;
    BYTE charset = DEFAULT_CHARSET;
    if (language == Language::English) {
        family = ChooseEnglishFamily(form.fontFamily);
    }
    if (family.empty()) {
        family = ChooseFamily(form.fontFamily);
        charset = SHIFTJIS_CHARSET;
    }
    return {MakeFont(family, form.fontHeight, form.dpi, false, OUT_DEFAULT_PRECIS, charset),
            MakeFont(family, form.fontHeight, form.dpi, true, OUT_DEFAULT_PRECIS, charset), family,
            charset};
}

HFONT MakeSizedFont(const FormWindow& form, int height, bool bold) {
    std::wstring family = form.chosenFamily;
    if (family.empty()) {
        LOGFONTW message{};
        GetObjectW(form.font, sizeof message, &message);
        family = message.lfFaceName;
    }
    // An outline face, so that a smaller height really draws smaller.
    return MakeFont(family, height, form.dpi, bold, OUT_OUTLINE_PRECIS, form.chosenCharset);
}

SIZE MeasureText(HWND hwnd, HFONT font) {
    const std::wstring text = Widen(WindowText(hwnd));
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    extent.cy = std::max<LONG>(extent.cy, metrics.tmHeight);
    return extent;
}

void ReleaseFonts(FormFonts& fonts) {
    Release(fonts.normal);
    Release(fonts.bold);
}

}  // namespace kestrum::win32
