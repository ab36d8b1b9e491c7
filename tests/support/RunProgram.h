// Runs a program with exactly the given arguments, no shell in between, its
// standard output and error written to the named files. On Windows it has no
// console, so that its text is UTF-8 whatever code page a console would have.
#pragma once

#include <string>
#include <vector>

namespace kestrum::test {

// The program's exit code, or -1 when it could not be started or did not end
// normally.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& outPath, const std::string& errPath);

// Windows only: as RunProgram, but the program shares the caller's console,
// and so its output code page.
int RunProgramInConsole(const std::string& program, const std::vector<std::string>& args,
                        const std::string& outPath, const std::string& errPath);

}  // namespace kestrum::test
