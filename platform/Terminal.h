// What a command-line program needs to know about where its output goes. No OS
// header here; one implementation per backend.
#pragma once

namespace kestrum {

// True when standard error is a terminal (a console on Windows), where a line
// that keeps rewriting itself is read by a person rather than stored.
bool StandardErrorIsTerminal();

}  // namespace kestrum
