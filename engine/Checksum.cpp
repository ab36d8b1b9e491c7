#include "engine/Checksum.h"
#include "engine/Format.h"

namespace kestrum {

std::optional<TChecksumForm> FindChecksumForm(std::string_view name) {
    for (const TChecksumForm& form : kChecksumForms) {
        if (form.Name == name) {
            return form;
        }
    }
    return std::nullopt;
}

std::uint32_t ChecksumValue(std::int64_t total, const TChecksumForm& form) {
    // Unsigned arithmetic wraps as the forms are defined, INT64_MIN included.
    const auto bits = static_cast<std::uint64_t>(total);
    std::uint64_t value = bits;
    switch (form.Kind) {
        case TChecksumKind::Sum:
            break;
        case TChecksumKind::Neg:
            value = 0u - bits;
            break;
        case TChecksumKind::Not:
            value = ~bits;
            break;
    }
    const std::uint64_t mask = (std::uint64_t{1} << form.Bits) - 1u;
    return static_cast<std::uint32_t>(value & mask);
}

std::string FormatChecksum(std::int64_t total, const TChecksumForm& form) {
    return FormatPaddedHex(ChecksumValue(total, form), static_cast<std::size_t>(form.Bits / 4));
}

}  // namespace kestrum
