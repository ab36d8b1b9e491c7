// kestrum-sum: the engine's total for scripts and build pipelines.
#include <exception>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/RunControl.h"
#include "engine/Checksum.h"
#include "engine/Format.h"
#include "engine/SumRun.h"
#include "engine/Validation.h"
#include "platform/Console.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;  // as a shell reports a program ended by Ctrl+C

int Fail(const std::string& text) {
    kestrum::WriteStandardError(text + "\n");
    return kExitFailure;
}

// The two total lines, then the checksum forms when asked for; or, with
// --print, the one bare value.
std::string ResultText(const kestrum::TCommandLine& command, std::int64_t total) {
    if (command.Print) {
        return kestrum::FormatChecksum(total, *command.Print) + "\n";
    }
    std::string text =
        "Dec: " + kestrum::FormatDecimal(total) + "\nHex: " + kestrum::FormatHex(total) + "\n";
    if (command.Checksums) {
        for (const kestrum::TChecksumForm& form : kestrum::kChecksumForms) {
            text += std::string(form.Name) + ": " + kestrum::FormatChecksum(total, form) + "\n";
        }
    }
    return text;
}

int Sum(const kestrum::TCommandLine& command) {
    kestrum::TSumMonitor monitor;
    const kestrum::TInterruptCancels interrupt(monitor);
    kestrum::TParam param;
    std::string errorText;
    if (!kestrum::ValidateInput(param, command.Inputs, &errorText)) {
        return Fail(errorText);
    }
    std::string output;
    try {
        const bool meter = command.Progress && kestrum::StandardErrorIsTerminal();
        const std::int64_t total =
            meter ? kestrum::SumFileWithMeter(param, monitor) : kestrum::SumFile(param, &monitor);
        // Ctrl+C just after the last block still means: no total.
        if (monitor.Cancelled()) {
            return kExitInterrupted;
        }
        output = ResultText(command, total);
    } catch (const kestrum::ESumCancelled&) {
        return kExitInterrupted;
    } catch (const std::exception& e) {  // ESumError carries the user's text
        return Fail(e.what());
    }
    // A total that could not be written must not look like a success.
    if (!kestrum::WriteStandardOutput(output)) {
        return Fail("kestrum-sum: cannot write the result");
    }
    return 0;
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
            return kExitUsage;
        case kestrum::TCommandLine::EAction::Sum:
            break;
    }
    return Sum(command);
}
