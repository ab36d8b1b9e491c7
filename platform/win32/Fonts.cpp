// The form's font: the family asked for, or a Japanese UI font where it is
// missing, made for the form's dpi, with a bold twin for the totals.
#include <algorithm>
#include <array>

#include "platform/win32/Win32Support.h"

namespace kestrum::win32 {

namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one match is enough
}

bool FamilyInstalled(const std::wstring& family) {
    if (family.empty() || family.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    family.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The family asked for, else the UI fonts of newer Windows that cover
// Japanese; the font mapper picks one of the character set when none is there.
std::wstring ChooseFamily(const std::wstring& asked) {
    const std::array<std::wstring, 3> candidates{asked, L"Yu Gothic UI", L"Meiryo UI"};
    for (const std::wstring& family : candidates) {
        if (FamilyInstalled(family)) {
            return family;
        }
    }
    return asked;
}

HFONT MakeFont(const std::wstring& family, int height, UINT dpi, bool bold) {
    LOGFONTW font{};
    font.lfHeight = -Scale(height, dpi);  // negative: the character height, without leading
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    family.copy(font.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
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
    if (form.fontFamily.empty() || form.fontHeight <= 0) {
        return {MakeMessageFont(form.dpi, false), MakeMessageFont(form.dpi, true), {}};
    }
    const std::wstring family = ChooseFamily(form.fontFamily);
    return {MakeFont(family, form.fontHeight, form.dpi, false),
            MakeFont(family, form.fontHeight, form.dpi, true), family};
}

HFONT MakeSizedFont(const FormWindow& form, int height, bool bold) {
    std::wstring family = form.chosenFamily;
    if (family.empty()) {
        LOGFONTW message{};
        GetObjectW(form.font, sizeof message, &message);
        family = message.lfFaceName;
    }
    return MakeFont(family, height, form.dpi, bold);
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
