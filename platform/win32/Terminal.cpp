// Terminal queries for Windows: a console answers GetConsoleMode, a file or a
// pipe does not.
#include "platform/Terminal.h"

#include <windows.h>

namespace kestrum {

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace kestrum
