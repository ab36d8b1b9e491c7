// The standard streams on Windows: the wide command line, and UTF-16 for a
// console; for a pipe or a file, text as Windows programs write it: CR LF line
// ends, in the console's output code page (UTF-8 where that is 65001 or there
// is no console).
#include "platform/Console.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/win32/CommandLine.h"
#include "platform/win32/WideText.h"

namespace kestrum {

namespace {

// A console answers GetConsoleMode; a file or a pipe does not.
bool IsConsole(HANDLE stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(stream, &mode) != 0;
}

// LF becomes CR LF (a CR LF already there stays), so that type and Notepad
// show the lines.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

// The bytes of UTF-8 text in the code page that the attached console reads
// redirected output in, as cmd's type does; a character that page lacks
// becomes its default character.
std::string InConsoleCodePage(const std::string& text) {
    const UINT codePage = ::GetConsoleOutputCP();  // 0 without a console
    if (codePage == 0 || codePage == CP_UTF8 || text.empty()) {
        return text;
    }
    const std::string bytes = win32::Narrow(win32::Widen(text), codePage);
    return bytes.empty() ? text : bytes;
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
    const std::string bytes = InConsoleCodePage(WithCrLf(text));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, INT_MAX));
        if (!::WriteFile(stream, bytes.data() + done, want, &written, nullptr) || written == 0) {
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
    const std::vector<std::wstring> wide = win32::SplitCommandLine(::GetCommandLineW());
    std::vector<std::string> args;
    for (std::size_t i = 1; i < wide.size(); ++i) {
        args.push_back(win32::Narrow(wide[i]));
    }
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
