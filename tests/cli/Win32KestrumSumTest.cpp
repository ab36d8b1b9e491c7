// Windows only: the arguments reach kestrum-sum as typed, and a file that a
// sum holds cannot be opened by a second program.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/OpenFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextFile.h"
#include "texts/Texts.h"

namespace kestrum {
namespace {

// kestrum-sum speaks the user's language, which this program reads from the
// same environment: English in a Wine prefix of the C locale.
std::string Told(const char* text) {
    return std::string(text) + "\r\n";
}

class Win32KestrumSumTest : public ::testing::Test {
protected:
    // The exit code; out_ and err_ receive what the program wrote.
    int Run(const std::vector<std::string>& args) {
        const int code =
            test::RunProgram(KESTRUM_SUM_PATH, args, dir_.Path("stdout"), dir_.Path("stderr"));
        out_ = test::ReadText(dir_.Path("stdout"));
        err_ = test::ReadText(dir_.Path("stderr"));
        return code;
    }

    // A file with a name in UTF-8, which may lie outside the ANSI code page.
    std::string WriteNamed(const std::u8string& name) {
        const std::filesystem::path path = dir_.Root() / std::filesystem::path(name);
        std::ofstream(path, std::ios::binary).write("\x01\x02\x03\x04", 4);
        const std::u8string utf8 = path.u8string();
        return std::string(utf8.begin(), utf8.end());
    }

    test::TempDir dir_;
    std::string out_;
    std::string err_;
};

// Redirected to a file, the text is what cmd's type shows: CR LF line ends,
// in the console's output code page; UTF-8 where that is 65001, and where
// there is no console. A usage error repeats the option as typed, outside
// ASCII in any language.
TEST_F(Win32KestrumSumTest, RedirectedTextHasCrLfInTheConsolesCodePage) {
    const std::string option = "--データ";
    const std::string shiftJis = "kestrum-sum: unknown option --\x83\x66\x81\x5B\x83\x5E\r\n";
    const std::string utf8 = "kestrum-sum: unknown option --データ\r\n";

    EXPECT_EQ(Run({option}), 2);  // no console
    EXPECT_EQ(err_.substr(0, utf8.size()), utf8);
    EXPECT_EQ(Run({"--unit", "2", "--checksum", WriteNamed(u8"a.bin"), "0", "3"}), 0);
    EXPECT_EQ(out_.substr(0, 24), "Dec: 1030\r\nHex: 406\r\nsum");

    // A console of the test's own, whose code page each case sets.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    const UINT before = ::GetConsoleOutputCP();
    for (const auto& [codePage, expected] : {std::pair{932u, shiftJis}, std::pair{65001u, utf8}}) {
        SCOPED_TRACE(codePage);
        ASSERT_TRUE(::SetConsoleOutputCP(codePage));
        EXPECT_EQ(test::RunProgramInConsole(KESTRUM_SUM_PATH, {option}, dir_.Path("stdout"),
                                            dir_.Path("stderr")),
                  2);
        EXPECT_EQ(test::ReadText(dir_.Path("stderr")).substr(0, expected.size()), expected);
    }
    ::SetConsoleOutputCP(before);
    ::FreeConsole();
}

TEST_F(Win32KestrumSumTest, ArgumentsArriveAsTyped) {
    WriteNamed(u8"a.bin");
    WriteNamed(u8"b.bin");
    struct Case {
        std::string file;
        int exitCode;
        const char* out;
        std::string err;
    };
    const Case cases[] = {
        // Expanded, the two matches would be a usage error; as typed, the
        // existence test passes and the open fails.
        {dir_.Path("*.bin"), 1, "", Told(msg::kCannotOpen)},
        {dir_.Path("?.bin"), 1, "", Told(msg::kCannotOpen)},
        {WriteNamed(u8"データ €ÿ.bin"), 0, "Dec: 10\r\nHex: A\r\n", ""},
        // Quotes and backslashes survive the command line (no such file).
        {dir_.Path("with \"quote\" and \\ end\\"), 1, "", Told(msg::kBadFile)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({c.file, "0", "3"}), c.exitCode) << c.file;
        EXPECT_EQ(out_, c.out) << c.file;
        EXPECT_EQ(err_, c.err) << c.file;
    }
}

TEST_F(Win32KestrumSumTest, SecondProgramCannotOpenAFileThatASumHolds) {
    const std::string file = dir_.Write("data.bin", {1, 2, 3, 4});
    {
        const TOpenFile held(file);
        EXPECT_EQ(Run({file, "0", "3"}), 1);
        EXPECT_EQ(err_, Told(msg::kCannotOpen));
    }
    EXPECT_EQ(Run({file, "0", "3"}), 0);
    EXPECT_EQ(out_, "Dec: 10\r\nHex: A\r\n");
}

}  // namespace
}  // namespace kestrum
