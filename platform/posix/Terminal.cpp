// Terminal queries for POSIX systems.
#include "platform/Terminal.h"

#include <unistd.h>

namespace kestrum {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace kestrum
