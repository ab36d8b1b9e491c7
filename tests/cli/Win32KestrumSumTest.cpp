// Windows only: the arguments reach kestrum-sum as typed, and a file that a
// sum holds cannot be opened by a second program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/OpenFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

const std::string kCannotOpen = "指定されたファイルを開けませんでした。\n";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Win32KestrumSumTest : public ::testing::Test {
protected:
    // The exit code; out_ and err_ receive what the program wrote.
    int Run(const std::vector<std::string>& args) {
        const int code =
            test::RunProgram(KESTRUM_SUM_PATH, args, dir_.Path("stdout"), dir_.Path("stderr"));
        out_ = ReadAll(dir_.Path("stdout"));
        err_ = ReadAll(dir_.Path("stderr"));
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
        {dir_.Path("*.bin"), 1, "", kCannotOpen},
        {dir_.Path("?.bin"), 1, "", kCannotOpen},
        {WriteNamed(u8"データ €ÿ.bin"), 0, "Dec: 10\nHex: A\n", ""},
        // Quotes and backslashes survive the command line (no such file).
        {dir_.Path("with \"quote\" and \\ end\\"), 1, "", "正しいファイルを指定して下さい。\n"},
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
        EXPECT_EQ(err_, kCannotOpen);
    }
    EXPECT_EQ(Run({file, "0", "3"}), 0);
    EXPECT_EQ(out_, "Dec: 10\nHex: A\n");
}

}  // namespace
}  // namespace kestrum
