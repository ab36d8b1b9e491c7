// The standard streams on Windows: the wide command line, and UTF-16 for a
// console or UTF-8 bytes for a pipe or a file.
#include "platform/Console.h"

#include <windows.h>
// needs windows.h first
#include <shellapi.h>

#include <algorithm>
#include <climits>

#include "platform/win32/WideText.h"

namespace kestrum {

namespace {

// A console answers GetConsoleMode; a file or a pipe does not.
bool IsConsole(HANDLE stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(stream, &mode) != 0;
}

bool Write(DWORD which, std::string_view text) {
    const HANDLE stream = ::GetStdHandle(which);
    if (stream == INVALID_HANDLE_VALUE || stream == nullptr) {
        return false;
    }
    if (IsConsole(stream)) {
        const std::wstring wide = win32::Widen(std::string(text));
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD written = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            if (!::WriteConsoleW(stream, wide.data() + done, want, &written, nullptr) ||
                written == 0) {
                return false;
            }
            done += written;
        }
        return true;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, INT_MAX));
        if (!::WriteFile(stream, text.data() + done, want, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    // The C runtime's argv went through the ANSI code page and, with some
    // runtimes, wildcard expansion; the wide command line is what was typed.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (!wide) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(win32::Narrow(wide[i]));
    }
    ::LocalFree(wide);
    return args;
}

bool WriteStandardOutput(std::string_view text) {
    return Write(STD_OUTPUT_HANDLE, text);
}

bool WriteStandardError(std::string_view text) {
    return Write(STD_ERROR_HANDLE, text);
}

bool StandardErrorIsTerminal() {
    return IsConsole(::GetStdHandle(STD_ERROR_HANDLE));
}

}  // namespace kestrum
