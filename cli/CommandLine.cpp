#include "cli/CommandLine.h"

#include <optional>
#include <string_view>
#include <utility>

#include "KestrumVersion.h"
#include "engine/Validation.h"

namespace kestrum {

namespace {

// The unit index of the window's unit choice, or -1 for a text it does not offer.
int UnitIndexOf(std::string_view text) {
    if (text == "1") {
        return 0;
    }
    if (text == "2") {
        return 1;
    }
    if (text == "4") {
        return 2;
    }
    return -1;
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; nothing
// when the value is missing. Advances i past a separate value.
std::optional<std::string_view> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                            std::string_view name) {
    const std::string_view arg = args[i];
    if (arg.size() > name.size()) {
        return arg.substr(name.size() + 1);
    }
    if (i + 1 == args.size()) {
        return std::nullopt;
    }
    return args[++i];
}

bool IsOption(std::string_view arg, std::string_view name) {
    return arg == name ||
           (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

TCommandLine UsageError(std::string problem) {
    TCommandLine result;
    result.Action = TCommandLine::EAction::UsageError;
    result.Problem = std::move(problem);
    return result;
}

}  // namespace

const char* UsageLine() {
    static const std::string line = [] {
        const std::string format = "[--format " + ImageChoiceNames("|") + "]";
        return "usage: kestrum-sum [--unit 1|2|4] [--little] [--signed] [--checksum | --print "
               "FORM] [--progress] [--twice]\n"
               "                   [--json] [--crc NAME|PARAMETERS] [--check FORM@ADDR]\n"
               "                   " +
               format + " [--fill HH | --no-fill] FILE START END\n" + "       kestrum-sum " +
               format + " --info FILE\n";
    }();
    return line.c_str();
}

const char* UsageDetails() {
    return "Adds up the units of FILE from START through END (hexadecimal byte\n"
           "addresses, both inclusive) and prints the total in decimal and hexadecimal.\n"
           "  --unit N   unit size in bytes: 1 (default), 2 or 4\n"
           "  --little   little-endian units (default: big-endian)\n"
           "  --signed   signed units (default: unsigned)\n"
           "  --checksum also print the checksum forms, one line each (sum16: 1234)\n"
           "  --print FORM\n"
           "             print only the value of one form, for scripts; also crc (the\n"
           "             CRC's value), dec, hex (the total) or filled (the filled count)\n"
           "  --json     print one JSON object with the context and every result; a\n"
           "             failure prints an object with an error code and the message\n"
           "  --crc NAME also compute a CRC: a name of the catalogue (CRC-32, MODBUS,\n"
           "             CRC-16/IBM-3740, ...; any case) or parameters, values in hex:\n"
           "             width=32,poly=04C11DB7,init=FFFFFFFF,refin=true,refout=true,\n"
           "             xorout=FFFFFFFF. It is fed the range's units in address order,\n"
           "             each most significant byte first: the bytes as stored for 1-byte\n"
           "             or big-endian units, each unit reversed for little-endian ones\n"
           "  --check FORM@ADDR\n"
           "             compare the value stored at ADDR (hex) with the form (sum8 ...\n"
           "             not32, or crc) of the range without it: 1, 2 or 4 bytes (a CRC's\n"
           "             width in whole bytes) in the units' byte order. In the range it\n"
           "             must cover whole units counted from START\n"
           "  --progress show how far the sum is, on standard error when it is a terminal\n"
           "  --twice    read the file a second time and fail with the changed-file text\n"
           "             if any of its bytes differ: a change that the watch and the\n"
           "             file's times do not show (a write through a shared mapping, the\n"
           "             server of a network or FUSE file system) is then seen, for the\n"
           "             cost of the second read (a third for an image)\n"
           "  --format F how FILE is read: auto (default) looks at its content; raw sums\n"
           "             its bytes at their offsets; ihex (Intel HEX), srec (Motorola\n"
           "             S-record) and elf (the load segments at their physical\n"
           "             addresses) sum the memory the file describes, at the\n"
           "             device's addresses 0 to FFFFFFFF\n"
           "  --fill HH  the byte of the addresses that an image leaves out (default FF);\n"
           "             a line \"Filled: N\" tells how many there were\n"
           "  --no-fill  a range with addresses that the image leaves out fails\n"
           "  --info FILE\n"
           "             prints the format, the data ranges and the byte counts\n"
           "  --         ends the options (for a FILE such as -dump.bin)\n"
           "  --help     prints this text (also -h, and /? alone)\n"
           "  --version  prints the version (also -V)\n"
           "Checksum forms, in zero-padded upper-case hexadecimal:\n"
           "  sum8 sum16 sum32  the total modulo 2^8, 2^16, 2^32\n"
           "  neg8 neg16 neg32  two's complement: the total plus it is 0 modulo 2^n\n"
           "  not8 not16 not32  one's complement: the sum plus it is all ones\n"
           "Exit codes:\n"
           "  0    the result was printed\n"
           "  1    the sum failed, or its result could not be written\n"
           "  2    the command line is wrong\n"
           "  3    --check: the stored value does not match the computed one\n"
           "  130  stopped by Ctrl+C\n";
}

const char* VersionLine() {
    return "kestrum-sum " KESTRUM_VERSION "\n";
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    // How Windows users ask a program for its help; alone it can be no sum.
    if (args.size() == 1 && args[0] == "/?") {
        result.Action = TCommandLine::EAction::Help;
        return result;
    }
    std::vector<std::string> operands;
    std::optional<std::string> info;
    // --check crc@ADDR, which needs --crc; noted as it is parsed, since g++ 14
    // warns, wrongly, that the form read back from the optional may be unset.
    bool checksCrc = false;
    bool fillGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            result.Action = TCommandLine::EAction::Help;
            return result;
        } else if (arg == "--version" || arg == "-V") {
            result.Action = TCommandLine::EAction::Version;
            return result;
        } else if (arg == "--little") {
            result.Inputs.EndianIndex = 1;
        } else if (arg == "--signed") {
            result.Inputs.SignIndex = 1;
        } else if (arg == "--checksum") {
            result.Checksums = true;
        } else if (arg == "--twice") {
            result.Twice = true;
        } else if (arg == "--progress") {
            result.Progress = true;
        } else if (IsOption(arg, "--print")) {
            const std::optional<std::string_view> name = OptionValue(args, i, "--print");
            if (!name) {
                return UsageError("--print needs a form such as sum16");
            }
            const std::pair<std::string_view, TCommandLine::EPrint> others[] = {
                {"crc", TCommandLine::EPrint::Crc},
                {"dec", TCommandLine::EPrint::Dec},
                {"hex", TCommandLine::EPrint::Hex},
                {"filled", TCommandLine::EPrint::Filled}};
            result.Print = FindChecksumForm(*name);
            result.PrintValue = TCommandLine::EPrint::Form;
            for (const auto& [other, value] : others) {
                if (*name == other) {
                    result.PrintValue = value;
                }
            }
            if (!result.Print && result.PrintValue == TCommandLine::EPrint::Form) {
                return UsageError("unknown checksum form " + std::string(*name) +
                                  " (sum8, sum16, sum32, neg8, neg16, neg32, not8, not16, not32)");
            }
        } else if (arg == "--json") {
            result.Json = true;
        } else if (IsOption(arg, "--crc")) {
            const std::optional<std::string_view> value = OptionValue(args, i, "--crc");
            if (!value) {
                return UsageError("--crc needs a name such as CRC-32 or parameters");
            }
            if (const TCrcCatalogueEntry* entry = FindCrc(*value)) {
                result.Crc = entry->Model;
            } else if (value->find('=') != std::string_view::npos) {
                result.Crc = ParseCrcModel(*value);
                if (!result.Crc) {
                    return UsageError(
                        "--crc parameters are width=1..64,poly=HEX and optionally "
                        "init=HEX,refin=true|false,refout=true|false,xorout=HEX");
                }
            } else {
                return UsageError("unknown CRC " + std::string(*value));
            }
        } else if (IsOption(arg, "--check")) {
            const std::optional<std::string_view> value = OptionValue(args, i, "--check");
            const std::size_t at = value ? value->find('@') : std::string_view::npos;
            const std::optional<std::int32_t> address =
                at == std::string_view::npos ? std::nullopt : ConvertAddress(value->substr(at + 1));
            if (!address || !IsCheckForm(value->substr(0, at))) {
                return UsageError(
                    "--check takes FORM@ADDR: a form (sum8 ... not32, or crc) and "
                    "a hexadecimal address");
            }
            result.Check = TCheckRequest{std::string(value->substr(0, at)),
                                         static_cast<std::uint32_t>(*address)};
            checksCrc = value->substr(0, at) == kCrcCheckForm;
        } else if (arg == "--no-fill") {
            result.NoFill = true;
        } else if (IsOption(arg, "--fill")) {
            const std::optional<std::string_view> value = OptionValue(args, i, "--fill");
            // Judged here for the usage error; the sum's plan takes the text.
            if (!value || !ConvertFillByte(*value)) {
                return UsageError("--fill takes a byte in hexadecimal, 00 to FF");
            }
            result.FillText = std::string(*value);
            fillGiven = true;
        } else if (IsOption(arg, "--format")) {
            const std::optional<std::string_view> value = OptionValue(args, i, "--format");
            const std::optional<TImageChoice> choice =
                value ? FindImageChoice(*value) : std::nullopt;
            if (!choice) {
                return UsageError("--format takes " + ImageChoiceNames(", ", " or "));
            }
            result.Format = *choice;
        } else if (IsOption(arg, "--info")) {
            // An option after --info ("--info --format ihex FILE") leaves the file to
            // the one operand instead of being taken for the file's name.
            if (arg.size() > 6) {
                info = std::string(arg.substr(7));
            } else if (i + 1 < args.size() && !(args[i + 1].size() >= 2 && args[i + 1][0] == '-')) {
                info = args[++i];
            } else {
                info = std::string();
            }
        } else if (IsOption(arg, "--unit")) {
            const std::optional<std::string_view> value = OptionValue(args, i, "--unit");
            if (!value) {
                return UsageError("--unit needs a value");
            }
            result.Inputs.UnitIndex = UnitIndexOf(*value);
            if (result.Inputs.UnitIndex < 0) {
                return UsageError("--unit takes 1, 2 or 4");
            }
        } else {
            return UsageError("unknown option " + std::string(arg));
        }
    }
    const bool printing = result.PrintValue != TCommandLine::EPrint::None;
    if (result.Checksums && printing) {
        return UsageError("--checksum and --print exclude each other");
    }
    if (result.Json && (printing || result.Checksums)) {
        return UsageError("--json excludes --print and --checksum (it holds every form)");
    }
    if (!result.Crc && (result.PrintValue == TCommandLine::EPrint::Crc || checksCrc)) {
        return UsageError("crc needs --crc");
    }
    if (fillGiven && result.NoFill) {
        return UsageError("--fill and --no-fill exclude each other");
    }
    if (info) {
        if (info->empty() && operands.size() == 1) {
            *info = operands[0];
            operands.clear();
        }
        if (info->empty() && operands.empty()) {
            return UsageError("--info needs a file");
        }
        if (!operands.empty()) {
            return UsageError("--info takes one file and no START or END");
        }
        if (result.Json || result.Crc || result.Check || printing) {
            return UsageError("--info takes no --json, --crc, --check or --print");
        }
        if (result.Twice) {
            return UsageError("--info takes no --twice");
        }
        result.Inputs.FileText = *info;
        result.Action = TCommandLine::EAction::Info;
        return result;
    }
    if (operands.size() != 3) {
        return UsageError("expected FILE START END");
    }
    result.Inputs.FileText = operands[0];
    result.Inputs.BeginText = operands[1];
    result.Inputs.EndText = operands[2];
    result.Action = TCommandLine::EAction::Sum;
    return result;
}

}  // namespace kestrum
