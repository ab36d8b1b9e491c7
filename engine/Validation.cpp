#include "engine/Validation.h"

#include <algorithm>
#include <exception>

#include "engine/Format.h"
#include "engine/HexDigit.h"
#include "engine/Messages.h"
#include "engine/UnitSize.h"
#include "platform/File.h"

namespace kestrum {

namespace {

std::int32_t ConvertOrFail(const std::string& text) {
    const std::optional<std::int32_t> value = ConvertAddress(text);
    if (!value) {
        throw ESumError(AddressFailureText(text));
    }
    return *value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::int32_t> ConvertAddress(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || value > 0x0FFFFFFFu) {
            return std::nullopt;
        }
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    // Addresses are signed 32-bit: 80000000..FFFFFFFF become negative.
    return static_cast<std::int32_t>(value);
}

std::string AddressFailureText(std::string_view text) {
    std::string_view trimmed = text;
    while (!trimmed.empty() && IsBlank(trimmed.front())) {
        trimmed.remove_prefix(1);
    }
    const char* hint = nullptr;
    if (trimmed.size() >= 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X')) {
        hint = msg::kAddressNoPrefix;
    } else if (std::any_of(text.begin(), text.end(), IsBlank)) {
        hint = msg::kAddressNoBlanks;
    }
    return hint ? std::string(msg::kBadAddressText) + "\n" + hint : msg::kBadAddressText;
}

std::string RangeFailureText(const TParam& param, TAddressing addressing) {
    const std::int64_t unit = param.UnitSize;
    if (!IsSupportedUnit(param.UnitSize)) {
        return msg::kSelectUnit;
    }
    // As the range tests read the addresses: signed offsets, or unsigned
    // device addresses up to FFFFFFFF.
    const bool image = addressing == TAddressing::Image;
    const auto read = [image](std::int32_t a) -> std::int64_t {
        return image ? std::int64_t{static_cast<std::uint32_t>(a)} : std::int64_t{a};
    };
    const std::int64_t first = read(param.BeginAddress);
    const std::int64_t last = read(param.EndAddress);
    const std::int64_t highest = image ? 0xFFFFFFFF : 0x7FFFFFFF;
    if (last < first) {
        return msg::kBadRange;
    }
    const std::int64_t length = last - first + 1;
    const std::int64_t over = length % unit;
    const std::int64_t down = last - over;  // below the start when the range is under a unit
    const std::int64_t up = last + (unit - over);
    std::optional<std::int64_t> nearest;
    if (up <= highest && (down < first || unit - over <= over)) {
        nearest = up;
    } else if (down >= first) {
        nearest = down;
    }
    if (!nearest) {
        return msg::kBadRange;
    }
    return std::string(msg::kBadRange) + "\n" +
           Text(TextId::kRangeLengthHint, {std::to_string(length), FormatHex(*nearest)});
}

std::optional<std::uint8_t> ConvertFillByte(std::string_view text) {
    if (text.empty() || text.size() > 2) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> value = ConvertAddress(text);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value);
}

bool IsFileValid(const TParam& param) {
    return !param.TargetFileName.empty() && FileExists(param.TargetFileName);
}

bool IsRangeValid(const TParam& param) {
    // Only a validation that has stored a unit size makes the test meaningful;
    // this also keeps the remainder below away from a zero or negative divisor.
    const std::int32_t unit = param.UnitSize;
    if (!IsSupportedUnit(unit)) {
        return false;
    }
    if (param.EndAddress < param.BeginAddress) {
        return false;
    }
    // The length wraps as signed 32-bit arithmetic does: start 80000000 with
    // end 7FFFFFFF gives 0, which every unit divides.
    const std::uint32_t wrapped = static_cast<std::uint32_t>(param.EndAddress) -
                                  static_cast<std::uint32_t>(param.BeginAddress) + 1u;
    const auto length = static_cast<std::int32_t>(wrapped);
    return length % unit == 0;
}

bool IsImageRangeValid(const TParam& param) {
    if (!IsSupportedUnit(param.UnitSize)) {
        return false;
    }
    const auto first = static_cast<std::uint32_t>(param.BeginAddress);
    const auto last = static_cast<std::uint32_t>(param.EndAddress);
    if (last < first) {
        return false;
    }
    const std::uint64_t length = std::uint64_t{last} - first + 1;
    return length % static_cast<std::uint64_t>(param.UnitSize) == 0;
}

bool ValidateInput(TParam& param, const TInputs& inputs, std::string* errorText,
                   TAddressing addressing) {
    try {
        // A missing unit choice (only a stored setting can produce it) is
        // recorded as size 0 and refused by the range test, so that the file
        // and the addresses are still judged and marked on their own merits.
        const bool unitChosen = inputs.UnitIndex >= 0 && inputs.UnitIndex <= 2;
        param.UnitSize = unitChosen ? std::int32_t{1} << inputs.UnitIndex : 0;
        param.TargetFileName = inputs.FileText;
        if (!IsFileValid(param)) {
            throw ESumError(msg::kBadFile);
        }
        param.LittleEndian = inputs.EndianIndex == 1;
        param.Signed = inputs.SignIndex == 1;
        param.BeginAddress = ConvertOrFail(inputs.BeginText);
        param.EndAddress = ConvertOrFail(inputs.EndText);
        const bool rangeValid =
            addressing == TAddressing::Image ? IsImageRangeValid(param) : IsRangeValid(param);
        if (!rangeValid) {
            throw ESumError(RangeFailureText(param, addressing));
        }
    } catch (const ESumError& e) {
        if (errorText) {
            *errorText = e.what();
        }
        return false;
    } catch (...) {
        if (errorText) {
            *errorText = msg::kBadAddressText;
        }
        return false;
    }
    if (errorText) {
        errorText->clear();
    }
    return true;
}

}  // namespace kestrum
