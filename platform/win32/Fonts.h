// The form's fonts: its family or a stand-in, at its height and dpi, and
// text measured in them (Fonts.cpp).
#pragma once

#include <string>

#include "platform/win32/FormWindow.h"
#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

struct FormFonts {
    HFONT normal = nullptr;
    HFONT bold = nullptr;
    std::wstring family;             // the one installed, or what the font mapper gets
    BYTE charset = DEFAULT_CHARSET;  // the one asked for with the family
};
// The fonts for the form's family, height and dpi.
FormFonts MakeFormFonts(const FormWindow& form);
void ReleaseFonts(FormFonts& fonts);
// A font of the form's family at another character height (at 96 dpi).
HFONT MakeSizedFont(const FormWindow& form, int height, bool bold);
// The extent of the window's text in a font; an empty text has a line's height.
SIZE MeasureText(HWND hwnd, HFONT font);

}  // namespace kestrum::win32
