// Our split of the command line against the shell's own, which Windows
// programs have always been started by.
#include <windows.h>
// needs windows.h first
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/CommandLine.h"
#include "platform/win32/WideText.h"

namespace kestrum::win32 {
namespace {

std::vector<std::wstring> ShellSplit(const std::wstring& line) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> args;
    if (wide) {
        args.assign(wide, wide + count);
        ::LocalFree(wide);
    }
    return args;
}

TEST(Win32CommandLineTest, SplitsAsTheShellDoes) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> expected;  // empty: the shell's answer only
    };
    const Case cases[] = {
        {LR"(p.exe a "b c" d)", {L"p.exe", L"a", L"b c", L"d"}},
        {LR"("C:\Program Files\k\p.exe" 0 3)", {LR"(C:\Program Files\k\p.exe)", L"0", L"3"}},
        {LR"(p a\\\b d"e f"g h)", {L"p", LR"(a\\\b)", L"de fg", L"h"}},
        {LR"(p a\\\"b c d)", {L"p", LR"(a\"b)", L"c", L"d"}},
        {LR"(p a\\\\"b c" d e)", {L"p", LR"(a\\b c)", L"d", L"e"}},
        {LR"(p "C:\a folder\\" x)", {L"p", LR"(C:\a folder\)", L"x"}},
        {LR"(p "" a "")", {L"p", L"", L"a", L""}},
        {L"p\t a\t\t b  ", {L"p", L"a", L"b"}},
        {LR"(p end\)", {L"p", LR"(end\)"}},
        {L"p \"データ €ÿ.bin\" 0", {L"p", L"データ €ÿ.bin", L"0"}},
        {LR"(p *.bin ?.bin)", {L"p", L"*.bin", L"?.bin"}},
        {LR"(p "with \"quote\" and \ end\\")", {L"p", LR"(with "quote" and \ end\)"}},
        // Quotes doubled, left open, or run into the next word: only the
        // shell's answer says what is right.
        {LR"(p a"b"" c d)", {}},
        {LR"(p "a""b" c)", {}},
        {LR"(p """a""" b)", {}},
        {LR"(p "open to the end)", {}},
        {LR"(p "a"b"c d"e f)", {}},
        {LR"("p q"r s)", {}},
        {LR"(p\"x" y)", {}},
        {L"   p a", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::wstring> ours = SplitCommandLine(c.line);
        EXPECT_EQ(ours, ShellSplit(c.line)) << Narrow(c.line);
        if (!c.expected.empty()) {
            EXPECT_EQ(ours, c.expected) << Narrow(c.line);
        }
    }
}

// Every line of up to eight of the characters that matter, in a fixed order
// of random draws: the table above cannot think of every run of them.
TEST(Win32CommandLineTest, AgreesWithTheShellOnRandomLines) {
    const wchar_t alphabet[] = {L'a', L' ', L'\t', L'"', L'\\'};
    std::uint32_t state = 12345;
    for (int round = 0; round < 20000; ++round) {
        std::wstring line;
        state = state * 1664525u + 1013904223u;
        for (std::uint32_t n = (state >> 28) % 9; n > 0; --n) {
            state = state * 1664525u + 1013904223u;
            line += alphabet[(state >> 24) % 5];
        }
        if (line.empty()) {
            continue;  // the shell answers the program's own path for it
        }
        ASSERT_EQ(SplitCommandLine(line), ShellSplit(line)) << Narrow(line);
    }
}

}  // namespace
}  // namespace kestrum::win32
