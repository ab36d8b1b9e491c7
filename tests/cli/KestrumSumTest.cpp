#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "KestrumVersion.h"
#include "engine/ImageFormats.h"
#include "tests/cli/KestrumSumRun.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/support/ImageSample.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "texts/Texts.h"

namespace kestrum {
namespace {

// The synopsis that --help prints first and a usage error after its problem.
const std::string kUsage =
    "usage: kestrum-sum [--unit 1|2|4] [--little] [--signed] [--checksum | --print FORM] "
    "[--progress] [--twice]\n"
    "                   [--json] [--crc NAME|PARAMETERS] [--check FORM@ADDR]\n"
    "                   [--format auto|raw|ihex|srec|elf] [--fill HH | --no-fill] FILE START END\n"
    "       kestrum-sum [--format auto|raw|ihex|srec|elf] --info FILE\n";

// A failure text as kestrum-sum writes it. It speaks the user's language,
// which this program reads from the same environment: Japanese in the C
// locale, where the tests run on Linux, English under Wine. Its texts are
// compared with the catalogue's (msg::), never with literals.
std::string Told(const std::string& text) {
    return text + "\n";
}

class KestrumSumTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = dir_.Write("data.bin", {0x00, 0x01, 0x00, 0x02}); }

    // Runs kestrum-sum with exactly these arguments, no shell in between;
    // standard output goes to stdoutPath when one is given.
    TRun Run(const std::vector<std::string>& args, const std::string& stdoutPath = "") const {
        return RunKestrumSum(dir_, args, stdoutPath);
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
        // Read twice, the same bytes: the same total.
        {{"--twice", file_, "0", "3"}, "Dec: 3\nHex: 3\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    // An image read twice, the same bytes: the same total.
    const std::string hex = dir_.Write("image.hex", test::BytesOf(test::kHexAcross80000000));
    const TRun twice = Run({"--twice", hex, "7FFFFFFE", "80000000"});
    EXPECT_EQ(twice.exitCode, 0) << twice.err;
    EXPECT_EQ(twice.out, "Dec: 6\nHex: 6\n");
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
        std::string err;
    };
    const Case cases[] = {
        {{dir_.Path("missing"), "0", "0"}, Told(msg::kBadFile)},
        {{"--", file_, "-1", "3"}, Told(msg::kBadAddressText)},
        {{"--unit", "2", file_, "0", "2"},
         Told(std::string(msg::kBadRange) + "\n" + Text(TextId::kRangeLengthHint, {"3", "3"}))},
        {{file_, "0", "4"}, Told(msg::kBadEnd)},
        {{file_, "80000000", "80000000"}, Told(msg::kBadBegin)},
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
        {{"--format", "hex", file_, "0", "3"}, "--format takes auto, raw, ihex, srec or elf"},
        {{file_, "0", "3", "--format"}, "--format takes auto, raw, ihex, srec or elf"},
        {{"--fill", "100", file_, "0", "3"}, "--fill takes a byte in hexadecimal, 00 to FF"},
        {{"--fill=", file_, "0", "3"}, "--fill takes a byte in hexadecimal, 00 to FF"},
        {{"--fill", "0x1", file_, "0", "3"}, "--fill takes a byte in hexadecimal, 00 to FF"},
        {{"--fill", "00", "--no-fill", file_, "0", "3"}, "--fill and --no-fill exclude each other"},
        {{"--info", file_, "0", "3"}, "--info takes one file and no START or END"},
        {{"--info"}, "--info needs a file"},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kestrum-sum: " + c.problem + "\n" + kUsage);
    }
}

TEST_F(KestrumSumTest, HelpPrintsTheUsageAndSucceeds) {
    // As Windows users ask for it too: "/?" alone, where it can name no file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"}, std::vector<std::string>{"/?"}}) {
        const TRun asked = Run(args);
        EXPECT_EQ(asked.exitCode, 0) << args.front();
        EXPECT_EQ(asked.out.rfind(kUsage, 0), 0u) << args.front();
    }
    const TRun run = Run({file_, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind(kUsage, 0), 0u);
    for (const char* name : {"sum8", "sum16", "sum32", "neg8", "neg16", "neg32", "not8", "not16",
                             "not32", "--checksum", "--print FORM", "--progress", "--format F",
                             "--fill HH", "--no-fill", "--info FILE", "Filled: N"}) {
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
    }
    // Each reading is explained under --format by its name.
    for (const TReading& reading : kReadings) {
        EXPECT_NE(run.out.find(std::string(" ") + reading.CommandName + " "), std::string::npos)
            << reading.CommandName;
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

TEST_F(KestrumSumTest, AnImageIsSummedAtTheDevicesAddressesWithItsGapsFilled) {
    const std::string hex = dir_.WriteText("image.hex", test::kHexAcross80000000);
    const std::string range[] = {hex, "7FFFFFFE", "80000005"};
    struct Case {
        std::vector<std::string> options;
        const char* out;
    };
    const Case cases[] = {
        // 1 + 2 + 3 + 4 and four bytes of FF.
        {{}, "Dec: 1030\nHex: 406\nFilled: 4\n"},
        {{"--format", "ihex"}, "Dec: 1030\nHex: 406\nFilled: 4\n"},
        {{"--fill", "0"}, "Dec: 10\nHex: A\nFilled: 4\n"},
        // 010203A5 + A5A504A5.
        {{"--fill=a5", "--unit", "4"}, "Dec: 2795964490\nHex: A6A7084A\nFilled: 4\n"},
        {{"--print", "sum8"}, "06\n"},
        {{"--checksum"},
         "Dec: 1030\nHex: 406\nFilled: 4\nsum8: 06\nneg8: FA\nnot8: F9\n"
         "sum16: 0406\nneg16: FBFA\nnot16: FBF9\nsum32: 00000406\n"
         "neg32: FFFFFBFA\nnot32: FFFFFBF9\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), std::begin(range), std::end(range));
        const TRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << args.front();
        EXPECT_EQ(run.err, "Format: Intel HEX\n");
    }
    // Without gaps there is no filled line.
    EXPECT_EQ(Run({hex, "7FFFFFFE", "80000000"}).out, "Dec: 6\nHex: 6\n");
    // Read raw, the same file is its text, and the range is past its end.
    EXPECT_EQ(Run({"--format", "raw", hex, "0", "0"}).out, "Dec: 58\nHex: 3A\n");
    EXPECT_EQ(Run({"--format", "raw", hex, "7FFFFFFE", "80000005"}).err, Told(msg::kBadRange));
}

TEST_F(KestrumSumTest, ImageFailuresNameTheLineOrTheGap) {
    const std::string hex = dir_.WriteText("image.hex", test::kHexAcross80000000);
    const std::string broken =
        dir_.WriteText("broken.hex", ":0100000003FC\n:0100010009F4\n:00000001FF\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--no-fill", hex, "7FFFFFFE", "80000005"},
         Told(Text(TextId::kImageGap, {"80000001", "80000003"}))},
        {{hex, "0", "FFFF"}, Told(msg::kImageNoData)},
        {{broken, "0", "1"}, Told(Text(TextId::kChecksumLine, {"2"}))},
        {{"--info", broken}, Told(Text(TextId::kChecksumLine, {"2"}))},
        {{"--format", "elf", hex, "0", "1"}, Told(msg::kNotElf)},
        {{"--info", dir_.Path("missing")}, Told(msg::kBadFile)},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.back();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(KestrumSumTest, InfoPrintsTheFormatTheRangesAndTheByteCounts) {
    const std::string hex = dir_.WriteText("image.hex", test::kHexAcross80000000);
    const TRun run = Run({"--info", hex});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Format: Intel HEX\n"
              "Data: 4 bytes in 2 ranges\n"
              "Span: 7FFFFFFE-80000004 (7 bytes, 3 of them in gaps)\n"
              "Range: 7FFFFFFE-80000000 (3 bytes)\n"
              "Range: 80000004-80000004 (1 byte)\n");
    EXPECT_EQ(Run({"--info", file_}).out, "Format: raw\nSize: 4 bytes\n");
    // Other options may stand between --info and its file.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--format=ihex", "--info", hex},
          {"--info", "--format", "ihex", hex},
          {"--info", "--", hex},
          {"--info=" + hex}}) {
        const TRun other = Run(args);
        EXPECT_EQ(other.exitCode, 0) << args[1] << ": " << other.err;
        EXPECT_EQ(other.out, run.out) << args[1];
    }
}

TEST_F(KestrumSumTest, AnElfPieceAboveFFFFFFFFIsLeftOutAndNamed) {
    const std::string elf =
        dir_.Write("wide.elf", test::ElfFile(true, false,
                                             {{1, 0x08000000, 0x08000000, {1, 2, 0, 0, 3}, 0},
                                              {1, 0x100000000, 0x100000000, {4, 5}, 0}},
                                             {{".text", 1, 6, 0x08000000, 0, 0, 2},
                                              {".rodata", 1, 2, 0x08000004, 0, 4, 1},
                                              {".high", 1, 2, 0x100000000, 1, 0, 2}}));
    const TRun info = Run({"--info", elf});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out,
              "Format: ELF\n"
              "Data: 3 bytes in 2 ranges\n"
              "Span: 08000000-08000004 (5 bytes, 2 of them in gaps)\n"
              "Range: 08000000-08000001 (2 bytes)\n"
              "Range: 08000004-08000004 (1 byte)\n"
              "Left out: .high 100000000-100000001 (2 bytes, above FFFFFFFF)\n");
    const TRun sum = Run({"--fill", "0", elf, "08000000", "08000004"});
    EXPECT_EQ(sum.exitCode, 0) << sum.err;
    EXPECT_EQ(sum.out, "Dec: 6\nHex: 6\nFilled: 2\n");
}

TEST_F(KestrumSumTest, StandardErrorTellsTheFormatAndWhatTheReadingNoted) {
    // S-records without an end record; two HEX files joined with cat.
    const std::string srec = dir_.WriteText("no-end.txt", "S1060000010203F3\nS5030001FB\n");
    const std::string joined =
        dir_.WriteText("joined.txt", ":0100000005FA\n:00000001FF\n:0100100006E9\n:00000001FF\n");
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {{srec, "0", "2"},
         "Dec: 6\nHex: 6\n",
         "Format: Motorola S-record\n" + Told(msg::kNoteNoEndRecord)},
        {{"--print", "sum8", joined, "0", "0"},
         "05\n",
         "Format: Intel HEX\n" + Told(Text(TextId::kNoteAfterEnd, {"3"}))},
        {{"--info", srec},
         "Format: Motorola S-record\nData: 3 bytes in 1 range\n"
         "Span: 00000000-00000002 (3 bytes, 0 of them in gaps)\nRange: 00000000-00000002 (3 "
         "bytes)\n"
         "Note: " +
             Told(msg::kNoteNoEndRecord),
         ""},
        // Raw says nothing.
        {{file_, "0", "3"}, "Dec: 3\nHex: 3\n", ""},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.front();
        EXPECT_EQ(run.err, c.err) << c.args.front();
    }
}

TEST_F(KestrumSumTest, AFileThatLooksLikeAFormatIsReadAsItAndFailsWithItsLine) {
    // One digit of the first record flipped, the file's own name telling
    // nothing: before, this was summed as text with exit 0.
    const std::string flipped = dir_.WriteText("flipped.txt", ":0100000006FA\n:00000001FF\n");
    const std::string bom = dir_.WriteText("bom.txt", "\xEF\xBB\xBF:0100000005FA\n:00000001FF\n");
    const std::string crOnly = dir_.WriteText("cr.txt", ":0100000005FA\r:00000001FF\r");
    const std::string named = dir_.WriteText("firmware.hex", "x:0100000005FA\n:00000001FF\n");
    const std::string text = dir_.WriteText("notes.txt", "S1 and : are fine here\n");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* out;
        std::string err;
    } cases[] = {
        {{flipped, "08000000", "0800FFFF"}, 1, "", Told(Text(TextId::kChecksumLine, {"1"}))},
        {{bom, "0", "0"}, 0, "Dec: 5\nHex: 5\n", "Format: Intel HEX\n"},
        {{crOnly, "0", "0"}, 0, "Dec: 5\nHex: 5\n", "Format: Intel HEX\n"},
        {{named, "0", "0"}, 1, "", Told(Text(TextId::kBadRecordLine, {"1"}))},
        {{"--format", "raw", named, "0", "0"}, 0, "Dec: 120\nHex: 78\n", ""},
        {{text, "0", "0"}, 0, "Dec: 83\nHex: 53\n", ""},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.front();
        EXPECT_EQ(run.out, c.out) << c.args.front();
        EXPECT_EQ(run.err, c.err) << c.args.front();
    }
}

}  // namespace
}  // namespace kestrum
