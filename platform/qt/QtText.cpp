// Text between the program's byte strings and QString. The program's texts
// are UTF-8, but a file name on Linux is any bytes; a byte that is not part
// of a valid UTF-8 sequence travels as the lone surrogate U+DC80 to U+DCFF and
// comes back as the same byte, so such a name survives the controls.
#include <QString>
#include <iterator>
#include <string>

#include "platform/common/Utf8.h"
#include "platform/qt/QtNative.h"

namespace kestrum {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0
// when the bytes there are not one (overlong forms, encoded surrogates and
// values beyond U+10FFFF included).
std::size_t DecodeOne(const std::string& text, std::size_t i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Lead byte pattern, its payload bits and the least code of that length.
    struct Form {
        unsigned char mask, value, bits;
        char32_t min;
    };
    constexpr Form forms[] = {
        {0xE0, 0xC0, 0x1F, 0x80}, {0xF0, 0xE0, 0x0F, 0x800}, {0xF8, 0xF0, 0x07, 0x10000}};
    std::size_t length = 0;
    char32_t min = 0;
    for (std::size_t f = 0; f < std::size(forms); ++f) {
        if ((lead & forms[f].mask) == forms[f].value) {
            length = f + 2;
            min = forms[f].min;
            code = lead & forms[f].bits;
            break;
        }
    }
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(c)) {
            return 0;
        }
        code = (code << 6) | (c & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

QString ToQString(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeOne(text, i, code);
        if (length == 0) {
            out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[i])));
            ++i;
            continue;
        }
        if (code < 0x10000) {
            out += QChar(static_cast<char16_t>(code));
        } else {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        }
        i += length;
    }
    return out;
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            out += static_cast<char>(unit - kEscapeBase);  // an escaped byte
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);  // half a pair, as Qt itself writes it
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace kestrum
