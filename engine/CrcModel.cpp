/*
 * Looks up CRC parameter sets in a constant table, turns them to and from text, and computes a CRC
 * from one of them bit by bit. The table is fixed at compile time, and the lookups scan it from
 * the front and hand out pointers into it. The text parser collects raw values by key first and
 * converts them only once the width is known, because the width limits how large the other values
 * may be. The bitwise calculation needs nothing but the parameters, and no state is kept between
 * calls.
 */
#include "engine/CrcModel.h"

#include <algorithm>
#include <array>

#include "engine/Format.h"
#include "engine/HexDigit.h"

namespace kestrum {

namespace {

constexpr TCrcCatalogueEntry kCatalogue[] = {
#include "engine/CrcCatalogue.inc"
};

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

// Each word between blanks is compared whole, so part of an alias does not match.
bool HasAlias(std::string_view aliases, std::string_view name) {
    while (!aliases.empty()) {
        const std::size_t blank = aliases.find(' ');
        if (SameName(aliases.substr(0, blank), name)) {
            return true;
        }
        // With no blank left, the last word has just been compared and the empty view ends the
        // loop.
        aliases = blank == std::string_view::npos ? std::string_view() : aliases.substr(blank + 1);
    }
    return false;
}

std::optional<std::uint64_t> ParseHex(std::string_view text) {
    // Sixteen digits are exactly 64 bits, so the shift below cannot push a digit out.
    if (text.empty() || text.size() > 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::optional<bool> ParseFlag(std::string_view text) {
    if (SameName(text, "true")) {
        return true;
    }
    if (SameName(text, "false")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace

std::span<const TCrcCatalogueEntry> CrcCatalogue() {
    return kCatalogue;
}

const TCrcCatalogueEntry* FindCrc(std::string_view name) {
    for (const TCrcCatalogueEntry& entry : kCatalogue) {
        if (SameName(entry.Name, name) || HasAlias(entry.Aliases, name)) {
            // The table has static storage, so the pointer stays valid for the whole run and the
            // caller must not free it.
            return &entry;
        }
    }
    return nullptr;
}

const TCrcCatalogueEntry* FindCrcModel(const TCrcModel& model) {
    for (const TCrcCatalogueEntry& entry : kCatalogue) {
        if (entry.Model == model) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<TCrcModel> ParseCrcModel(std::string_view text) {
    constexpr std::array<std::string_view, 6> kKeys = {"width", "poly",   "init",
                                                       "refin", "refout", "xorout"};
    // Indexed like kKeys. An entry without a value means the key was not given, which differs from
    // a key given with empty text.
    std::array<std::optional<std::string_view>, 6> values;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // The cut above leaves text empty here just as after a proper last part, so without this
        // test "width=8,poly=07," would pass.
        if (comma != std::string_view::npos && text.empty()) {
            return std::nullopt;  // a trailing comma
        }
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const auto key = std::find_if(kKeys.begin(), kKeys.end(), [&](std::string_view k) {
            return SameName(k, part.substr(0, equals));
        });
        // A repeated key is refused even if its first value was empty, since the entry is already
        // set.
        if (key == kKeys.end() || values[static_cast<std::size_t>(key - kKeys.begin())]) {
            return std::nullopt;
        }
        values[static_cast<std::size_t>(key - kKeys.begin())] = part.substr(equals + 1);
    }
    if (!values[0] || !values[1]) {
        return std::nullopt;
    }
    // The width is the one decimal value, as the catalogue writes it.
    const std::string_view widthText = *values[0];
    // One or two decimal digits keep std::stoi from throwing, on a sign, a letter or an overflow.
    if (widthText.empty() || widthText.size() > 2 ||
        !std::all_of(widthText.begin(), widthText.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    TCrcModel model;
    model.Width = std::stoi(std::string(widthText));
    if (model.Width < 1 || model.Width > 64) {
        return std::nullopt;
    }
    const std::uint64_t mask = CrcMask(model.Width);
    const auto hexOr0 = [&](std::size_t i) -> std::optional<std::uint64_t> {
        if (!values[i]) {
            return 0;
        }
        const std::optional<std::uint64_t> value = ParseHex(*values[i]);
        // For width 8 the mask is FF, so 107 leaves 100 outside it and is refused, while 07
        // passes.
        if (!value || (*value & ~mask) != 0) {
            return std::nullopt;
        }
        return value;
    };
    const auto flagOrFalse = [&](std::size_t i) -> std::optional<bool> {
        // Only a missing key gives false; "refin=" reaches ParseFlag with empty text and fails.
        return values[i] ? ParseFlag(*values[i]) : false;
    };
    const std::optional<std::uint64_t> poly = hexOr0(1), init = hexOr0(2), xorout = hexOr0(5);
    const std::optional<bool> refin = flagOrFalse(3), refout = flagOrFalse(4);
    if (!poly || !init || !xorout || !refin || !refout) {
        return std::nullopt;
    }
    model.Poly = *poly;
    model.Init = *init;
    model.XorOut = *xorout;
    model.RefIn = *refin;
    model.RefOut = *refout;
    return model;
}

std::string FormatCrcModel(const TCrcModel& model) {
    // Rounded up to whole digits: width 5 gives (5 + 3) / 4 = 2, so a polynomial of 5 is written
    // as 05.
    const auto digits = static_cast<std::size_t>(CrcDigits(model));
    return "width=" + std::to_string(model.Width) + ",poly=" + FormatPaddedHex(model.Poly, digits) +
           ",init=" + FormatPaddedHex(model.Init, digits) +
           ",refin=" + (model.RefIn ? "true" : "false") +
           ",refout=" + (model.RefOut ? "true" : "false") +
           ",xorout=" + FormatPaddedHex(model.XorOut, digits);
}

// The register shifts left whatever the flags say: RefIn changes the order of the input bits, and
// RefOut turns the register round at the end. Width must be 1 to 64, or the shifts are undefined.
// With width 8, Poly 07, Init 0 and the single byte 01, seven zero bits leave 0 and the last bit
// gives 07.
std::uint64_t CrcBitwise(const TCrcModel& model, const std::uint8_t* bytes, std::size_t count) {
    const int width = model.Width;
    const std::uint64_t mask = CrcMask(width);
    const std::uint64_t top = std::uint64_t{1} << (width - 1);
    std::uint64_t crc = model.Init & mask;
    for (std::size_t i = 0; i < count; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            const int taken = model.RefIn ? bit : 7 - bit;
            const bool in = ((bytes[i] >> taken) & 1u) != 0;
            // Taken before the shift, which drops this bit.
            const bool out = (crc & top) != 0;
            crc = (crc << 1) & mask;
            if (in != out) {
                crc ^= model.Poly & mask;
            }
        }
    }
    if (model.RefOut) {
        std::uint64_t reflected = 0;
        for (int bit = 0; bit < width; ++bit) {
            // Bit 0 goes to the top and the top to bit 0: with width 8, 01 becomes 80.
            reflected |= ((crc >> bit) & 1u) << (width - 1 - bit);
        }
        crc = reflected;
    }
    return (crc ^ model.XorOut) & mask;
}

}  // namespace kestrum
