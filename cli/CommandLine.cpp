#include "cli/CommandLine.h"

#include <string_view>
#include <utility>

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

TCommandLine UsageError(std::string problem) {
    TCommandLine result;
    result.Action = TCommandLine::EAction::UsageError;
    result.Problem = std::move(problem);
    return result;
}

}  // namespace

const char* UsageLine() {
    return "usage: kestrum-sum [--unit 1|2|4] [--little] [--signed] FILE START END\n";
}

const char* UsageDetails() {
    return "Adds up the units of FILE from START through END (hexadecimal byte\n"
           "addresses, both inclusive) and prints the total in decimal and hexadecimal.\n"
           "  --unit N   unit size in bytes: 1 (default), 2 or 4\n"
           "  --little   little-endian units (default: big-endian)\n"
           "  --signed   signed units (default: unsigned)\n"
           "  --         ends the options (for a START such as -1)\n";
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            result.Action = TCommandLine::EAction::Help;
            return result;
        } else if (arg == "--little") {
            result.Inputs.EndianIndex = 1;
        } else if (arg == "--signed") {
            result.Inputs.SignIndex = 1;
        } else if (arg == "--unit" || arg.starts_with("--unit=")) {
            std::string_view value;
            if (arg == "--unit") {
                if (i + 1 == args.size()) {
                    return UsageError("--unit needs a value");
                }
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            result.Inputs.UnitIndex = UnitIndexOf(value);
            if (result.Inputs.UnitIndex < 0) {
                return UsageError("--unit takes 1, 2 or 4");
            }
        } else {
            return UsageError("unknown option " + std::string(arg));
        }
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
