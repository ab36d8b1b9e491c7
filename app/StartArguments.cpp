// The window program's command line: kestrum [FILE], --help, --version.
#include "app/StartArguments.h"

#include <string_view>

#include "KestrumVersion.h"

namespace kestrum {

namespace {

TStartArguments Answer(TStartArguments::EAction action, std::string problem = {}) {
    TStartArguments result;
    result.Action = action;
    result.Problem = std::move(problem);
    return result;
}

}  // namespace

TStartArguments ParseStartArguments(const std::vector<std::string>& args) {
    using EAction = TStartArguments::EAction;
    // Windows users ask a program for its help so; alone it can name no file.
    if (args.size() == 1 && args[0] == "/?") {
        return Answer(EAction::Help);
    }
    TStartArguments result;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (result.FileName.empty()) {
                result.FileName = arg;
            }
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return Answer(EAction::Help);
        } else if (arg == "--version" || arg == "-V") {
            return Answer(EAction::Version);
        } else {
            return Answer(EAction::UsageError, "unknown option " + arg);
        }
    }
    return result;
}

const char* StartUsage() {
    return "usage: kestrum [FILE]\n"
           "Opens the Kestrum window, with FILE in its file field when one is given\n"
           "(otherwise the file of the last session).\n"
           "  --help     prints this text (also -h)\n"
           "  --version  prints the version (also -V)\n"
           "  --         ends the options (for a FILE such as -dump.bin)\n"
           "For scripts, kestrum-sum prints the same total.\n";
}

const char* StartVersionLine() {
    return "kestrum " KESTRUM_VERSION "\n";
}

}  // namespace kestrum
