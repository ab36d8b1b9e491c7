// The window program's command line: a file to open, or help, version and
// usage errors that never open a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartArguments.h"

namespace kestrum {
namespace {

TEST(StartArguments, AFileHelpVersionAndUsageErrors) {
    using EAction = TStartArguments::EAction;
    struct Case {
        std::vector<std::string> args;
        EAction action;
        std::string file;
    };
    const Case cases[] = {
        {{}, EAction::Open, ""},
        {{"rom.bin"}, EAction::Open, "rom.bin"},
        {{"a.bin", "b.bin"}, EAction::Open, "a.bin"},  // dropped together: the first
        {{"-"}, EAction::Open, "-"},
        {{"--", "-dump.bin"}, EAction::Open, "-dump.bin"},
        {{"--help"}, EAction::Help, ""},
        {{"-h"}, EAction::Help, ""},
        {{"/?"}, EAction::Help, ""},
        {{"rom.bin", "/?"}, EAction::Open, "rom.bin"},  // with a file it is a second file
        {{"rom.bin", "--version"}, EAction::Version, ""},
        {{"-V"}, EAction::Version, ""},
        {{"--", "--help"}, EAction::Open, "--help"},
        {{"--bogus"}, EAction::UsageError, ""},
        {{"-platform", "offscreen"}, EAction::UsageError, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) {
            shown += "[" + arg + "]";
        }
        SCOPED_TRACE(shown);
        const TStartArguments start = ParseStartArguments(c.args);
        EXPECT_EQ(start.Action, c.action);
        EXPECT_EQ(start.FileName, c.file);
        EXPECT_EQ(start.Problem.empty(), c.action != EAction::UsageError);
    }
}

}  // namespace
}  // namespace kestrum
