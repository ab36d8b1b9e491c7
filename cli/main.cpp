// kestrum-sum: the engine's total for scripts and build pipelines.
#include <exception>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ImageCommand.h"
#include "cli/RunControl.h"
#include "engine/Checksum.h"
#include "engine/SumMonitor.h"
#include "platform/Console.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;  // as a shell reports a program ended by Ctrl+C

int Fail(const std::string& text) {
    kestrum::WriteStandardError(text + "\n");
    return kExitFailure;
}

// The result's lines, with the checksum forms when asked for; or, with
// --print, the one bare value.
std::string ResultText(const kestrum::TCommandLine& command, const kestrum::TSumResult& result) {
    if (command.Print) {
        return kestrum::FormatChecksum(result.Total, *command.Print) + "\n";
    }
    return kestrum::FormatResultLines(result, command.Checksums);
}

// Sums (or, with --info, describes) the file and writes the result.
int Run(const kestrum::TCommandLine& command) {
    kestrum::TSumMonitor monitor;
    const kestrum::TInterruptCancels interrupt(monitor);
    std::string output;
    std::string told;  // for standard error, before the result
    try {
        output = command.Action == kestrum::TCommandLine::EAction::Info
                     ? kestrum::InfoText(command, monitor)
                     : ResultText(command, kestrum::SumAsRead(command, monitor, told));
        // Ctrl+C just after the last block still means: no total.
        if (monitor.Cancelled()) {
            return kExitInterrupted;
        }
    } catch (const kestrum::ESumCancelled&) {
        return kExitInterrupted;
    } catch (const std::exception& e) {  // ESumError carries the user's text
        return Fail(e.what());
    }
    if (!told.empty()) {
        kestrum::WriteStandardError(told);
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
        case kestrum::TCommandLine::EAction::Info:
            break;
    }
    return Run(command);
}
