// The checksum forms of a total: what a ROM header or a build step stores
// instead of the 64-bit total itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

enum class TChecksumKind {
    Sum,  // the total modulo 2^n
    Neg,  // two's complement: adding it to the total gives 0 modulo 2^n
    Not,  // one's complement: it and the sum add up to all ones
};

struct TChecksumForm {
    std::string_view Name;  // "sum8", "neg16", "not32", ...
    int Bits;               // 8, 16 or 32
    TChecksumKind Kind;
};

// The nine forms, width by width: sum8, neg8, not8, sum16, ... not32.
inline constexpr std::array<TChecksumForm, 9> kChecksumForms = {{
    {"sum8", 8, TChecksumKind::Sum},
    {"neg8", 8, TChecksumKind::Neg},
    {"not8", 8, TChecksumKind::Not},
    {"sum16", 16, TChecksumKind::Sum},
    {"neg16", 16, TChecksumKind::Neg},
    {"not16", 16, TChecksumKind::Not},
    {"sum32", 32, TChecksumKind::Sum},
    {"neg32", 32, TChecksumKind::Neg},
    {"not32", 32, TChecksumKind::Not},
}};

// The form of that exact name, or nothing.
std::optional<TChecksumForm> FindChecksumForm(std::string_view name);

// The form's value of a total, taken from the total's 64-bit two's
// complement, so that a negative total has one too (sum8 of -2 is FE).
std::uint32_t ChecksumValue(std::int64_t total, const TChecksumForm& form);

// The value as upper-case hexadecimal, zero-padded to Bits / 4 digits.
std::string FormatChecksum(std::int64_t total, const TChecksumForm& form);

}  // namespace kestrum
