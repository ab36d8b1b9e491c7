// The arguments of kestrum-sum, turned into the inputs of a validation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Checksum.h"
#include "engine/CrcModel.h"
#include "engine/ImageFormats.h"
#include "engine/Param.h"
#include "engine/StoredCheck.h"

namespace kestrum {

struct TCommandLine {
    enum class EAction { Sum, Info, Help, Version, UsageError };
    EAction Action = EAction::UsageError;
    TInputs Inputs;
    std::string Problem;                 // what was wrong, for a usage error
    bool Checksums = false;              // --checksum: every form after the totals
    std::optional<TChecksumForm> Print;  // --print FORM: that one bare value only
    // --print crc|dec|hex|filled: one of the other bare values (Form: the one above)
    enum class EPrint { None, Form, Crc, Dec, Hex, Filled };
    EPrint PrintValue = EPrint::None;
    std::optional<TCrcModel> Crc;              // --crc NAME or --crc width=...,poly=...
    std::optional<TCheckRequest> Check;        // --check FORM@ADDR
    bool Json = false;                         // --json: one JSON object instead of the lines
    bool Progress = false;                     // --progress: a meter on a terminal's stderr
    bool Twice = false;                        // --twice: the bytes read again and compared
    TImageChoice Format = TImageChoice::Auto;  // --format: how the file is read
    std::string FillText{kDefaultFillText};    // --fill HH: the byte of an image's gaps
    bool NoFill = false;                       // --no-fill: a gap fails the sum
};

// Parses the arguments after the program name:
//   [--unit 1|2|4] [--little] [--signed] [--checksum | --print FORM | --json]
//   [--crc NAME|PARAMETERS] [--check FORM@ADDR] [--progress] [--twice]
//   [--format auto|raw|ihex|srec|elf] [--fill HH | --no-fill] FILE START END
//   [--format ...] --info FILE    (the file's text in Inputs.FileText)
//   --help | --version | -V
// Options may come before or between the operands; "--" ends them.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The one-line synopsis, and the lines that --help adds after it.
const char* UsageLine();
const char* UsageDetails();

// What --version prints: the program's name and version on one line.
const char* VersionLine();

}  // namespace kestrum
