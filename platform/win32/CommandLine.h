// A Windows command line split into its arguments, by the rules that programs
// started from cmd, Explorer or CreateProcess expect of it. Our own, so that a
// console program need not load the shell's library for one call: under Wine
// that load alone costs a short run about 40 ms. No Windows header here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrum::win32 {

// The program's name first, then every argument. Outside quotes, blanks (space
// and tab) part arguments. 2n backslashes before a quote give n and the quote
// opens or closes quoting; 2n+1 give n and a literal quote; backslashes before
// anything else stay as typed. Two quotes inside quoting give one literal
// quote and end the quoting. The program's name has no escapes: quoted, it
// ends at the next quote; unquoted, at the first blank.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

}  // namespace kestrum::win32
