// What the window program's command line asks for: a file to open in the
// window, or the usage or the version on standard output.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

struct TStartArguments {
    enum class EAction { Open, Help, Version, UsageError };
    EAction Action = EAction::Open;
    std::string FileName;  // empty: the one stored from the last session
    std::string Problem;   // for UsageError
};

// The arguments after the program's name. Several files (dropped together on
// the program's icon) open the first, as a drop on the window does.
TStartArguments ParseStartArguments(const std::vector<std::string>& args);

const char* StartUsage();
const char* StartVersionLine();

}  // namespace kestrum
