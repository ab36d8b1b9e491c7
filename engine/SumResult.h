// The result of one sum, whatever was summed (a file's bytes or an image's
// memory), and the one text of it that kestrum-sum prints and the window
// copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/CrcModel.h"

namespace kestrum {

// A CRC computed over the same range as the total.
struct TSumCrc {
    std::string Name;  // the algorithm's name
    int Width = 0;     // bits
    std::uint64_t Value = 0;
    TCrcModel Model;
};

// A value the sum was checked against, and whether it matched.
struct TSumCheck {
    std::string Form;            // the form or CRC that was checked
    std::uint64_t Expected = 0;  // the value stored in the file
    bool Matches = false;
    std::uint64_t Computed = 0;  // the form's value, or the CRC, of the rest of the range
    std::uint32_t Address = 0;   // where the stored value starts
    int Bytes = 0;               // how many bytes it has
};

struct TSumResult {
    std::int64_t Total = 0;
    // The bytes of an image's range that no record gave, read as the fill
    // byte; 0 for a file's own bytes.
    std::uint64_t Filled = 0;
    // Only where the run was asked for them.
    std::optional<TSumCrc> Crc;
    std::optional<TSumCheck> Check;
};

// The result as lines, each ending in "\n": "Dec: -2" and "Hex: -2"; then
// "Filled: 4" when an image's gaps were filled; then, with checksumForms, one
// line per checksum form ("sum8: FE") in the order of kChecksumForms.
std::string FormatResultLines(const TSumResult& result, bool checksumForms);

}  // namespace kestrum
