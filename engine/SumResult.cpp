#include "engine/SumResult.h"

#include "engine/Checksum.h"
#include "engine/Format.h"

namespace kestrum {

std::string FormatResultLines(const TSumResult& result, bool checksumForms) {
    std::string text =
        "Dec: " + FormatDecimal(result.Total) + "\nHex: " + FormatHex(result.Total) + "\n";
    if (result.Filled > 0) {
        text += "Filled: " + std::to_string(result.Filled) + "\n";
    }
    if (checksumForms) {
        for (const TChecksumForm& form : kChecksumForms) {
            text += std::string(form.Name) + ": " + FormatChecksum(result.Total, form) + "\n";
        }
    }
    if (result.Crc) {
        text += result.Crc->Name + ": " + FormatCrcValue(*result.Crc) + "\n";
    }
    if (result.Check) {
        text += FormatCheckLine(*result.Check) + "\n";
    }
    return text;
}

}  // namespace kestrum

namespace kestrum {

std::string FormatContextLines(const TSumContext& context) {
    std::string text =
        "File: " + context.File + "\nFormat: " + context.Format +
        "\nRange: " + FormatPaddedHex(context.First, 8) + "-" + FormatPaddedHex(context.Last, 8) +
        "\nUnit: " + std::to_string(context.Unit) + (context.Unit == 1 ? " byte, " : " bytes, ") +
        (context.LittleEndian ? "little-endian, " : "big-endian, ") +
        (context.Signed ? "signed" : "unsigned") + "\n";
    if (context.Fill) {
        text += "Fill: " + FormatPaddedHex(*context.Fill, 2) + "\n";
    }
    return text;
}

std::string FormatCrcValue(const TSumCrc& crc) {
    return FormatPaddedHex(crc.Value, static_cast<std::size_t>((crc.Width + 3) / 4));
}

std::string FormatStoredValue(const TSumCheck& check, std::uint64_t value) {
    return FormatPaddedHex(value, 2 * static_cast<std::size_t>(check.Bytes));
}

std::string FormatCheckLine(const TSumCheck& check) {
    return "Check " + check.Form + " at " + FormatPaddedHex(check.Address, 8) + ": stored " +
           FormatStoredValue(check, check.Expected) + ", computed " +
           FormatStoredValue(check, check.Computed) + (check.Matches ? ", match" : ", mismatch");
}

}  // namespace kestrum
