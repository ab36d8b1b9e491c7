#include "engine/Validation.h"

#include <exception>

#include "engine/HexDigit.h"
#include "engine/Messages.h"
#include "engine/UnitSize.h"
#include "platform/File.h"

namespace kestrum {

namespace {

std::int32_t ConvertOrFail(const std::string& text) {
    const std::optional<std::int32_t> value = ConvertAddress(text);
    if (!value) {
        throw ESumError(msg::kBadAddressText);
    }
    return *value;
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
            throw ESumError(unitChosen ? msg::kBadRange : msg::kSelectUnit);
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
