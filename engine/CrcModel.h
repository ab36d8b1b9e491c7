// CRCs as the Rocksoft/Williams model describes them, and the catalogue of the
// published ones by name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrum {

// One CRC: a register of Width bits (1 to 64) divided by Poly (its x^Width
// term left out), started at Init. RefIn takes each input byte's lowest bit
// first; RefOut reflects the register before XorOut is applied to it.
struct TCrcModel {
    int Width = 32;
    std::uint64_t Poly = 0x04C11DB7;
    std::uint64_t Init = 0xFFFFFFFF;
    bool RefIn = true;
    bool RefOut = true;
    std::uint64_t XorOut = 0xFFFFFFFF;
    bool operator==(const TCrcModel&) const = default;
};

struct TCrcCatalogueEntry {
    std::string_view Name;  // "CRC-32/ISO-HDLC"
    TCrcModel Model;
    std::uint64_t Check;       // the CRC of the nine ASCII bytes "123456789"
    std::string_view Aliases;  // other names, separated by blanks; may be empty
};

// Every CRC of the catalogue, by width and then by name.
std::span<const TCrcCatalogueEntry> CrcCatalogue();

// The entry whose name or one of whose aliases is name, regardless of case.
const TCrcCatalogueEntry* FindCrc(std::string_view name);

// The entry of exactly these parameters, if the catalogue has one.
const TCrcCatalogueEntry* FindCrcModel(const TCrcModel& model);

// A model given as parameters, the catalogue's names, values in hexadecimal:
// "width=32,poly=04C11DB7,init=FFFFFFFF,refin=true,refout=true,xorout=FFFFFFFF".
// width and poly are needed; init and xorout are 0 and refin and refout false
// where they are left out. Nothing when a part is unknown, repeated or out of
// range (a value wider than the width, a width outside 1 to 64).
std::optional<TCrcModel> ParseCrcModel(std::string_view text);

// The model in that same form, values zero-padded to the width's hex digits.
std::string FormatCrcModel(const TCrcModel& model);

// How many hexadecimal digits and whole bytes a value of the model has.
inline int CrcDigits(const TCrcModel& model) {
    return (model.Width + 3) / 4;
}
inline int CrcBytes(const TCrcModel& model) {
    return (model.Width + 7) / 8;
}

// The mask of a register of width bits.
inline std::uint64_t CrcMask(int width) {
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1u;
}

// The definition, bit by bit, on a register of the model's width: slow, and
// what the fast ways are tested against.
std::uint64_t CrcBitwise(const TCrcModel& model, const std::uint8_t* bytes, std::size_t count);

}  // namespace kestrum
