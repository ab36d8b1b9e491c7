#include <windows.h>

#include <cstdio>

#include "platform/win32/WideText.h"
#include "tests/support/RunProgram.h"

namespace kestrum::test {

namespace {

// Quotes one argument so that the child's CommandLineToArgvW gives it back.
std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes count double only before a quote.
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

HANDLE CreateOutput(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int RunOnce(const std::string& program, const std::vector<std::string>& args,
            const std::string& outPath, const std::string& errPath, DWORD creationFlags) {
    std::wstring line = Quote(win32::Widen(program));
    for (const std::string& arg : args) {
        line += L" " + Quote(win32::Widen(arg));
    }
    const HANDLE out = CreateOutput(outPath);
    const HANDLE err = CreateOutput(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                         ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                          creationFlags, nullptr, nullptr, &startup, &process);
    for (HANDLE h : {out, err}) {
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        }
    }
    if (!started) {
        return -1;
    }
    DWORD code = 0;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const bool ended = ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ended ? static_cast<int>(code) : -1;
}

bool IsEmptyFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return ::GetFileAttributesExW(win32::Widen(path).c_str(), GetFileExInfoStandard, &data) &&
           data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

// Wine on a loaded machine now and then fails to start a process, or ends it
// before it has run any of its code (-1 and not a byte written). That says
// nothing of the program under test, which never ends with -1, so it is
// started again, with a note.
int Run(const std::string& program, const std::vector<std::string>& args,
        const std::string& outPath, const std::string& errPath, DWORD creationFlags) {
    for (int attempt = 1;; ++attempt) {
        const int code = RunOnce(program, args, outPath, errPath, creationFlags);
        if (code != -1 || attempt == 3 || !IsEmptyFile(outPath) || !IsEmptyFile(errPath)) {
            return code;
        }
        std::fprintf(stderr, "note: %s did not start or ended at once (attempt %d of 3)\n",
                     program.c_str(), attempt);
        ::Sleep(500);
    }
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& outPath, const std::string& errPath) {
    return Run(program, args, outPath, errPath, DETACHED_PROCESS);
}

int RunProgramInConsole(const std::string& program, const std::vector<std::string>& args,
                        const std::string& outPath, const std::string& errPath) {
    return Run(program, args, outPath, errPath, 0);
}

}  // namespace kestrum::test
