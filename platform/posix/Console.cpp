// The standard streams on POSIX: arguments and output are bytes, UTF-8 by convention.
#include "platform/Console.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace kestrum {

namespace {

bool Write(std::FILE* stream, std::string_view text) {
    // A reader that has gone (kestrum-sum ... | true) then fails the write
    // with EPIPE, which is told, instead of ending the program unheard.
    static const bool pipeSignalIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    static_cast<void>(pipeSignalIgnored);
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool WriteStandardOutput(std::string_view text) {
    return Write(stdout, text);
}

bool WriteStandardError(std::string_view text) {
    return Write(stderr, text);
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace kestrum
