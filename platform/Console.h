// The standard streams of a command-line program, in UTF-8 whatever the system
// uses underneath. No OS header here; one implementation per backend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

// The arguments after the program's name, in UTF-8 and exactly as typed: on
// Windows read from the wide command line, with no wildcard expanded.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Writes UTF-8 text to standard output or standard error. A Windows console
// gets UTF-16, so that it shows every character whatever its code page; a pipe
// or a file gets, on Windows, CR LF line ends in the console's output code page
// (UTF-8 when that is 65001 or there is no console), elsewhere the UTF-8
// bytes. Returns false when not all of it was written:
// a full disk, or a pipe whose reader has gone, which never ends the program
// (on POSIX the first write sets SIGPIPE to be ignored).
bool WriteStandardOutput(std::string_view text);
bool WriteStandardError(std::string_view text);

// True when standard error is a terminal (a console on Windows), where a line
// that keeps rewriting itself is read by a person rather than stored.
bool StandardErrorIsTerminal();

}  // namespace kestrum
