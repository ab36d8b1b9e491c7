#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KestrumVersion.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KestrumSumTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = dir_.Write("data.bin", {0x00, 0x01, 0x00, 0x02}); }

    // Runs kestrum-sum with exactly these arguments, no shell in between;
    // standard output goes to stdoutPath when one is given.
    TRun Run(const std::vector<std::string>& args, const std::string& stdoutPath = "") const {
        const std::string outPath = stdoutPath.empty() ? dir_.Path("stdout") : stdoutPath;
        const std::string errPath = dir_.Path("stderr");
        TRun run;
        run.exitCode = test::RunProgram(KESTRUM_SUM_PATH, args, outPath, errPath);
        if (stdoutPath.empty()) {  // a device such as /dev/full is not read back
            run.out = ReadAll(outPath);
        }
        run.err = ReadAll(errPath);
        return run;
    }

    test::TempDir dir_;
    std::string file_;
};

TEST_F(KestrumSumTest, PrintsTheTotalInDecimalAndHex) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        {{file_, "0", "3"}, "Dec: 3\nHex: 3\n"},
        {{"--unit", "2", "--little", file_, "0", "3"}, "Dec: 768\nHex: 300\n"},
        // Options between the operands, and the --unit=N form.
        {{file_, "--unit=4", "0", "--little", "3"}, "Dec: 33554688\nHex: 2000100\n"},
        {{file_, "--signed", "1", "1"}, "Dec: 1\nHex: 1\n"},
        {{"--unit", "1", "--", file_, "0", "3"}, "Dec: 3\nHex: 3\n"},
        // No meter where standard error is not a terminal.
        {{"--progress", file_, "0", "3"}, "Dec: 3\nHex: 3\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(KestrumSumTest, ChecksumFormsFollowTheTotalsOrStandAlone) {
    // FF FF summed as signed bytes gives -2: the forms come from its two's complement.
    const std::string negative = dir_.Write("negative.bin", {0xFF, 0xFF});
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        {{"--checksum", file_, "0", "3"},
         "Dec: 3\nHex: 3\nsum8: 03\nneg8: FD\nnot8: FC\nsum16: 0003\nneg16: FFFD\n"
         "not16: FFFC\nsum32: 00000003\nneg32: FFFFFFFD\nnot32: FFFFFFFC\n"},
        {{negative, "--signed", "0", "1", "--checksum"},
         "Dec: -2\nHex: -2\nsum8: FE\nneg8: 02\nnot8: 01\nsum16: FFFE\nneg16: 0002\n"
         "not16: 0001\nsum32: FFFFFFFE\nneg32: 00000002\nnot32: 00000001\n"},
        {{"--print", "neg16", "--unit", "2", file_, "0", "3"}, "FFFD\n"},
        {{"--print=sum32", "--unit=2", "--little", file_, "0", "3"}, "00000300\n"},
        {{negative, "0", "1", "--signed", "--print", "not8"}, "01\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(KestrumSumTest, FailureTextGoesToStandardErrorWithExitCodeOne) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{dir_.Path("missing"), "0", "0"}, "正しいファイルを指定して下さい。\n"},
        {{"--", file_, "-1", "3"}, "有効な開始・終了アドレスを16進数で入力して下さい。\n"},
        {{"--unit", "2", file_, "0", "2"},
         "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。\n"},
        {{file_, "0", "4"}, "終了アドレスが不正です。\n"},
        {{file_, "80000000", "80000000"}, "開始アドレスが不正です。\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// What is wrong, then the usage line, on standard error.
TEST_F(KestrumSumTest, UsageErrorsExitWithTwo) {
    const std::string forms = " (sum8, sum16, sum32, neg8, neg16, neg32, not8, not16, not32)";
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, "expected FILE START END"},
        {{file_, "0"}, "expected FILE START END"},
        {{file_, "0", "3", "4"}, "expected FILE START END"},
        {{"--unit", "3", file_, "0", "3"}, "--unit takes 1, 2 or 4"},
        {{file_, "0", "3", "--unit"}, "--unit needs a value"},
        {{"--big", file_, "0", "3"}, "unknown option --big"},
        {{file_, "-1", "3"}, "unknown option -1"},  // without "--" the -1 is an option
        {{"--print", "sum64", file_, "0", "3"}, "unknown checksum form sum64" + forms},
        {{"--print=SUM8", file_, "0", "3"}, "unknown checksum form SUM8" + forms},
        {{"--print=", file_, "0", "3"}, "unknown checksum form " + forms},
        {{file_, "0", "3", "--print"}, "--print needs a form such as sum16"},
        {{"--checksum", "--print", "sum8", file_, "0", "3"},
         "--checksum and --print exclude each other"},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kestrum-sum: " + c.problem +
                               "\nusage: kestrum-sum [--unit 1|2|4] [--little] [--signed] "
                               "[--checksum | --print FORM] [--progress] FILE START END\n");
    }
}

TEST_F(KestrumSumTest, HelpPrintsTheUsageAndSucceeds) {
    const TRun run = Run({file_, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("usage: kestrum-sum [--unit 1|2|4] [--little] [--signed] "
                            "[--checksum | --print FORM] [--progress] FILE START END\n",
                            0),
              0u);
    for (const char* name : {"sum8", "sum16", "sum32", "neg8", "neg16", "neg32", "not8", "not16",
                             "not32", "--checksum", "--print FORM", "--progress"}) {
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(run.err, "");
}

// A result that cannot be written is a failure, said on standard error.
TEST_F(KestrumSumTest, FullStandardOutputFailsWithExitCodeOne) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{file_, "0", "3"}, "kestrum-sum: cannot write the result\n"},
        {{"--help"}, "kestrum-sum: cannot write the usage\n"},
        {{"--version"}, "kestrum-sum: cannot write the version\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        if (!std::filesystem::exists("/dev/full")) {
            GTEST_SKIP() << "no device that is always full here";
        }
        const TRun run = Run(c.args, "/dev/full");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(KestrumSumTest, VersionPrintsOneLineAndSumsNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"--version"},
        {"-V"},
        {file_, "0", "3", "-V"},
        {"--unit", "2", "--version", file_, "0", "2"},  // even beside a bad range
    };
    for (const auto& args : cases) {
        const TRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "kestrum-sum " KESTRUM_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
}  // namespace kestrum
