// kestrum-sum: the engine's total for scripts and build pipelines.
#include <exception>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ImageCommand.h"
#include "cli/JsonText.h"
#include "cli/RunControl.h"
#include "engine/Checksum.h"
#include "engine/Format.h"
#include "engine/SumMonitor.h"
#include "platform/Console.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitMismatch = 3;       // --check: the stored value is not the computed one
constexpr int kExitInterrupted = 130;  // as a shell reports a program ended by Ctrl+C

int Fail(const std::string& text) {
    kestrum::WriteStandardError(text + "\n");
    return kExitFailure;
}

// The result's lines, with the checksum forms when asked for; with --print,
// the one bare value; with --json, the one object.
std::string ResultText(const kestrum::TCommandLine& command, const kestrum::TSumContext& context,
                       const kestrum::TSumResult& result) {
    using EPrint = kestrum::TCommandLine::EPrint;
    switch (command.PrintValue) {
        case EPrint::Form:
            return kestrum::FormatChecksum(result.Total, *command.Print) + "\n";
        case EPrint::Crc:
            return kestrum::FormatCrcValue(*result.Crc) + "\n";
        case EPrint::Dec:
            return kestrum::FormatDecimal(result.Total) + "\n";
        case EPrint::Hex:
            return kestrum::FormatHex(result.Total) + "\n";
        case EPrint::Filled:
            return std::to_string(result.Filled) + "\n";
        case EPrint::None:
            break;
    }
    if (command.Json) {
        return kestrum::JsonResultText(context, result);
    }
    return kestrum::FormatResultLines(result, command.Checksums);
}

// Whether --json is among the options, for a command line refused before
// its options were all read.
bool AsksForJson(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--json") {
            return true;
        }
    }
    return false;
}

// Sums (or, with --info, describes) the file and writes the result.
int Run(const kestrum::TCommandLine& command) {
    kestrum::TSumMonitor monitor;
    const kestrum::TInterruptCancels interrupt(monitor);
    std::string output;
    std::string told;  // for standard error, before the result
    bool mismatch = false;
    try {
        if (command.Action == kestrum::TCommandLine::EAction::Info) {
            output = kestrum::InfoText(command, monitor);
        } else {
            kestrum::TSumContext context;
            const kestrum::TSumResult result = kestrum::SumAsRead(command, monitor, told, &context);
            output = ResultText(command, context, result);
            mismatch = result.Check && !result.Check->Matches;
        }
        // Ctrl+C just after the last block still means: no total.
        if (monitor.Cancelled()) {
            return kExitInterrupted;
        }
    } catch (const kestrum::ESumCancelled&) {
        return kExitInterrupted;
    } catch (const std::exception& e) {  // ESumError carries the user's text
        // A lack of memory in the program's language, with what it was doing.
        const bool image = command.Action == kestrum::TCommandLine::EAction::Info ||
                           (command.Format != kestrum::TImageChoice::Raw &&
                            command.Format != kestrum::TImageChoice::Auto);
        const std::string text =
            dynamic_cast<const std::bad_alloc*>(&e) != nullptr
                ? kestrum::OutOfMemoryText(image ? kestrum::msg::kWhileReadingImage
                                                 : kestrum::msg::kWhileSumming)
                : std::string(e.what());
        if (command.Json) {
            kestrum::WriteStandardOutput(kestrum::JsonFailureText(kestrum::FailureCode(e), text));
        }
        return Fail(text);
    }
    if (!told.empty()) {
        kestrum::WriteStandardError(told);
    }
    // A total that could not be written must not look like a success.
    if (!kestrum::WriteStandardOutput(output)) {
        return Fail("kestrum-sum: cannot write the result");
    }
    return mismatch ? kExitMismatch : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = kestrum::ProgramArguments(argc, argv);
    const kestrum::TCommandLine command = kestrum::ParseCommandLine(args);
    switch (command.Action) {
        case kestrum::TCommandLine::EAction::Help:
            return kestrum::WriteStandardOutput(std::string(kestrum::UsageLine()) +
                                                kestrum::UsageDetails())
                       ? 0
                       : Fail("kestrum-sum: cannot write the usage");
        case kestrum::TCommandLine::EAction::Version:
            return kestrum::WriteStandardOutput(kestrum::VersionLine())
                       ? 0
                       : Fail("kestrum-sum: cannot write the version");
        case kestrum::TCommandLine::EAction::UsageError:
            kestrum::WriteStandardError("kestrum-sum: " + command.Problem + "\n" +
                                        kestrum::UsageLine());
            if (AsksForJson(args)) {
                kestrum::WriteStandardOutput(kestrum::JsonFailureText("usage", command.Problem));
            }
            return kExitUsage;
        case kestrum::TCommandLine::EAction::Sum:
        case kestrum::TCommandLine::EAction::Info:
            break;
    }
    return Run(command);
}
