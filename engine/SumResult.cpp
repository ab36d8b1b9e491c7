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
    return text;
}

}  // namespace kestrum
