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

// What was summed, so that two results can be told apart.
struct TSumContext {
    std::string File;         // as given
    std::string Format;       // the reading's full name: "raw", "Intel HEX", ...
    std::string FormatCode;   // its command-line name: "raw", "ihex", ...
    std::uint32_t First = 0;  // the range, inclusive
    std::uint32_t Last = 0;
    int Unit = 1;
    bool LittleEndian = false;
    bool Signed = false;
    std::optional<std::uint8_t> Fill;  // an image's; a file's own bytes have none
};

// The context as lines, each ending in "\n": "File: a.hex", "Format: Intel HEX",
// "Range: 00000000-0000FFFF", "Unit: 2 bytes, little-endian, unsigned" and,
// for an image, "Fill: FF".
std::string FormatContextLines(const TSumContext& context);

// The result as lines, each ending in "\n": "Dec: -2" and "Hex: -2"; then
// "Filled: 4" when an image's gaps were filled; then, with checksumForms, one
// line per checksum form ("sum8: FE") in the order of kChecksumForms; then the
// CRC ("CRC-32/ISO-HDLC: CBF43926") and the check when there are those.
std::string FormatResultLines(const TSumResult& result, bool checksumForms);

// The CRC's value, zero-padded to its width's hexadecimal digits.
std::string FormatCrcValue(const TSumCrc& crc);

// A value of the check, zero-padded to its stored bytes' digits.
std::string FormatStoredValue(const TSumCheck& check, std::uint64_t value);

// "Check crc at 0000FFFC: stored CBF43926, computed CBF43926, match" (or
// "mismatch").
std::string FormatCheckLine(const TSumCheck& check);

}  // namespace kestrum
