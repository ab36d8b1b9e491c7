// kestrum-sum's CRC, the value stored in a file checked against the rest of
// the range (exit code 3 when it does not match), the other bare values of
// --print, and --json, read back with a strict JSON reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Crc.h"
#include "tests/cli/KestrumSumRun.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/support/ImageSample.h"
#include "tests/support/JsonReader.h"
#include "tests/support/TempDir.h"
#include "texts/Texts.h"

namespace kestrum {
namespace {

// "12345678" in little-endian units of 2: what a CRC is fed.
const std::uint8_t kByHalfWords[] = {'2', '1', '4', '3', '6', '5', '8', '7'};

std::string Hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

using TLeaves = std::map<std::string, std::string>;

TLeaves JsonOf(const TRun& run) {
    const std::optional<TLeaves> leaves = test::TJsonReader::Leaves(run.out);
    EXPECT_TRUE(leaves) << "not one JSON value: " << run.out;
    return leaves.value_or(TLeaves{});
}

class CrcCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        check_ = dir_.Write("check.bin", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    }
    TRun Run(const std::vector<std::string>& args) const { return RunKestrumSum(dir_, args); }

    test::TempDir dir_;
    std::string check_;  // "123456789", whose CRCs the catalogue lists
};

TEST_F(CrcCommandTest, TheCrcLineAndTheBareValues) {
    // And in little-endian units of 4.
    const std::uint8_t byWords[] = {'4', '3', '2', '1', '8', '7', '6', '5'};
    const TCrc mpeg2(FindCrc("CRC-32/MPEG-2")->Model);
    const auto hex8 = [](std::uint64_t v) { return Hex(v, 8) + "\n"; };
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--crc", "CRC-32", check_, "0", "8"}, "Dec: 477\nHex: 1DD\nCRC-32/ISO-HDLC: CBF43926\n"},
        {{"--checksum", "--crc=pkzip", check_, "0", "8"},
         "Dec: 477\nHex: 1DD\nsum8: DD\nneg8: 23\nnot8: 22\nsum16: 01DD\nneg16: FE23\n"
         "not16: FE22\nsum32: 000001DD\nneg32: FFFFFE23\nnot32: FFFFFE22\n"
         "CRC-32/ISO-HDLC: CBF43926\n"},
        {{"--crc", "modbus", "--print", "crc", check_, "0", "8"}, "4B37\n"},
        {{"--crc", "CRC-5/USB", "--print", "crc", check_, "0", "8"}, "19\n"},
        {{"--crc", "CRC-64/XZ", "--print", "crc", check_, "0", "8"}, "995DC9BBDF1939FA\n"},
        {{"--crc", "width=16,poly=1021", "--print", "crc", check_, "0", "8"}, "31C3\n"},
        // Parameters that the catalogue has are named after it; others by themselves.
        {{"--crc", "width=16,poly=1021", check_, "0", "8"},
         "Dec: 477\nHex: 1DD\nCRC-16/XMODEM: 31C3\n"},
        {{"--crc", "width=8,poly=01,init=00,refin=false,refout=false,xorout=00", "--unit", "2",
          check_, "0", "7"},
         "Dec: 53460\nHex: D0D4\nwidth=8,poly=01,init=00,refin=false,refout=false,xorout=00: " +
             Hex(CrcBitwise({8, 0x01, 0, false, false, 0},
                            reinterpret_cast<const std::uint8_t*>("12345678"), 8),
                 2) +
             "\n"},
        {{"--crc", "CRC-32/MPEG-2", "--print", "crc", check_, "0", "7"},
         hex8(mpeg2.Of(reinterpret_cast<const std::uint8_t*>("12345678"), 8))},
        {{"--crc", "CRC-32/MPEG-2", "--print", "crc", "--unit", "2", "--little", check_, "0", "7"},
         hex8(mpeg2.Of(kByHalfWords, 8))},
        {{"--crc", "CRC-32/MPEG-2", "--print", "crc", "--unit", "4", "--little", "--signed", check_,
          "0", "7"},
         hex8(mpeg2.Of(byWords, 8))},
        {{"--print", "dec", "--signed", "--unit", "2", check_, "0", "7"}, "53460\n"},
        {{"--print", "hex", check_, "0", "8"}, "1DD\n"},
        {{"--print", "filled", check_, "0", "8"}, "0\n"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(run.err, "");
    }
}

// A stored value: what the range gives without it must not depend on it, and
// once written there in the units' byte order it matches (exit 0); any other
// value does not (exit 3).
TEST_F(CrcCommandTest, AStoredValueIsLeftOutAndCompared) {
    std::vector<std::uint8_t> bytes(64);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    struct Case {
        const char* what;
        std::vector<std::string> options;  // unit, byte order, CRC
        std::string form;
        std::size_t at;
        int bytes;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"a CRC-32 in the last four bytes", {"--crc", "CRC-32"}, "crc", 60, 4, "0", "3F"},
        {"a 16-bit sum in a big-endian header", {"--unit", "2"}, "sum16", 0, 2, "0", "3F"},
        {"an MPEG-2 CRC over words, in the middle",
         {"--unit", "4", "--little", "--crc", "CRC-32/MPEG-2"},
         "crc",
         28,
         4,
         "0",
         "3F"},
        {"a not32 at the start, little-endian",
         {"--unit", "4", "--little"},
         "not32",
         4,
         4,
         "4",
         "3F"},
        {"a CRC-64 inside, bytes", {"--crc", "CRC-64/XZ"}, "crc", 9, 8, "1", "30"},
        {"a neg8 outside the range", {}, "neg8", 40, 1, "0", "1F"},
        {"a CRC-12 in two bytes before the range",
         {"--crc", "CRC-12/UMTS"},
         "crc",
         0,
         2,
         "2",
         "3F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool little =
            std::find(c.options.begin(), c.options.end(), "--little") != c.options.end();
        const std::string check = c.form + "@" + Hex(c.at, 1);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--json", "--check", check, "", c.first, c.last});
        const std::size_t fileArg = args.size() - 3;

        std::vector<std::uint8_t> stored = bytes;
        std::string computed;
        for (const std::uint8_t junk : {0x00, 0xA5}) {
            std::fill_n(stored.begin() + static_cast<std::ptrdiff_t>(c.at), c.bytes, junk);
            args[fileArg] = dir_.Write("stored.bin", stored);
            const TRun run = Run(args);
            EXPECT_EQ(run.exitCode, 3) << run.err;
            const TLeaves json = JsonOf(run);
            EXPECT_EQ(json.at("check.match"), "false");
            if (computed.empty()) {
                computed = json.at("check.computed");
            }
            EXPECT_EQ(json.at("check.computed"), computed) << "the stored bytes were added";
        }
        ASSERT_EQ(computed.size(), static_cast<std::size_t>(2 * c.bytes));
        const std::uint64_t value = std::stoull(computed, nullptr, 16);
        for (int k = 0; k < c.bytes; ++k) {
            const int shift = 8 * (little ? k : c.bytes - 1 - k);
            stored[c.at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> shift);
        }
        args[fileArg] = dir_.Write("stored.bin", stored);
        const TRun matching = Run(args);
        EXPECT_EQ(matching.exitCode, 0) << matching.err;
        const TLeaves json = JsonOf(matching);
        EXPECT_EQ(json.at("check.match"), "true");
        EXPECT_EQ(json.at("check.stored"), computed);
        EXPECT_EQ(json.at("check.form"), c.form);
        EXPECT_EQ(json.at("check.bytes"), std::to_string(c.bytes));

        // The same verdict as a line.
        args.erase(std::find(args.begin(), args.end(), "--json"));
        const TRun lines = Run(args);
        EXPECT_EQ(lines.exitCode, 0);
        EXPECT_NE(lines.out.find("Check " + c.form + " at " + Hex(c.at, 8) + ": stored " +
                                 computed + ", computed " + computed + ", match\n"),
                  std::string::npos)
            << lines.out;
    }
}

TEST_F(CrcCommandTest, AStoredValueMustCoverWholeUnitsOfTheRange) {
    const std::string file = dir_.Write("data.bin", std::vector<std::uint8_t>(32, 0x11));
    // In the language that kestrum-sum reads from the environment, as this
    // program does.
    const std::string notWhole = std::string(msg::kCheckNotWholeUnits) + "\n";
    const std::string outside = std::string(msg::kCheckOutside) + "\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--unit", "2", "--check", "sum16@3", file, "0", "1F"}, notWhole},  // off the units
        {{"--unit", "2", "--check", "sum16@4", file, "1", "1E"}, notWhole},  // counted from START
        {{"--unit", "4", "--check", "sum16@4", file, "0", "1F"}, notWhole},  // half a unit
        {{"--check", "sum32@1E", file, "0", "1F"}, notWhole},                // partly in the range
        {{"--check", "sum32@1E", file, "0", "F"}, outside},
        {{"--check", "sum8@80000000", file, "0", "F"}, outside},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[2];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err) << c.args[2];
    }
}

TEST_F(CrcCommandTest, JsonHoldsTheContextAndEveryResult) {
    const TLeaves sum = JsonOf(Run({"--json", "--unit", "2", "--little", "--signed", "--crc",
                                    "CRC-16/IBM-3740", check_, "0", "7"}));
    const TLeaves expected = {
        {"file", check_},
        {"format", "raw"},
        {"range.start", "00000000"},
        {"range.end", "00000007"},
        {"unit", "2"},
        {"byteOrder", "little"},
        {"signed", "true"},
        {"dec", "54480"},
        {"hex", "D4D0"},
        {"checksums.sum8", "D0"},
        {"checksums.neg8", "30"},
        {"checksums.not8", "2F"},
        {"checksums.sum16", "D4D0"},
        {"checksums.neg16", "2B30"},
        {"checksums.not16", "2B2F"},
        {"checksums.sum32", "0000D4D0"},
        {"checksums.neg32", "FFFF2B30"},
        {"checksums.not32", "FFFF2B2F"},
        {"crc.name", "CRC-16/IBM-3740"},
        {"crc.width", "16"},
        {"crc.poly", "1021"},
        {"crc.init", "FFFF"},
        {"crc.refin", "false"},
        {"crc.refout", "false"},
        {"crc.xorout", "0000"},
        {"crc.value", Hex(TCrc(FindCrc("CRC-16/IBM-3740")->Model).Of(kByHalfWords, 8), 4)},
    };
    EXPECT_EQ(sum, expected);

    // An image: its format, fill and filled count.
    const std::string hex = dir_.WriteText("sample.hex", test::kHexAcross80000000);
    const TLeaves image = JsonOf(Run({"--json", "--fill", "0", hex, "7FFFFFFE", "80000004"}));
    EXPECT_EQ(image.at("format"), "ihex");
    EXPECT_EQ(image.at("fill"), "00");
    EXPECT_EQ(image.at("filled"), "3");
    EXPECT_EQ(image.at("dec"), "10");
    EXPECT_EQ(image.count("crc.value"), 0u);
    EXPECT_EQ(image.count("check.match"), 0u);
}

TEST_F(CrcCommandTest, JsonFailuresHaveAStableCode) {
    const std::string badHex = dir_.WriteText("bad.hex", ":0100000001FF\n:00000001FF\n");
    const std::string file = dir_.Write("data.bin", {1, 2, 3, 4});
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* code;
    };
    const Case cases[] = {
        {{"--json", dir_.Path("missing"), "0", "1"}, 1, "file-not-found"},
        {{"--json", "--unit", "2", file, "0", "2"}, 1, "bad-range"},
        {{"--json", file, "0", "4"}, 1, "bad-range"},
        {{"--json", file, "0", "x"}, 1, "bad-address"},
        {{"--json", "--format", "ihex", badHex, "0", "0"}, 1, "bad-image"},
        {{"--json", "--check", "sum16@1", "--unit", "2", file, "0", "3"}, 1, "bad-check"},
        {{"--json", "--crc", "CRC-99", file, "0", "3"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const TLeaves json = JsonOf(run);
        EXPECT_EQ(json.size(), 2u);
        EXPECT_EQ(json.count("error.code") != 0 ? json.at("error.code") : "", c.code) << c.args[1];
        EXPECT_NE(run.err.find(json.count("error.message") != 0 ? json.at("error.message") : "?"),
                  std::string::npos);
    }
}

TEST_F(CrcCommandTest, WrongCrcAndCheckOptionsAreUsageErrors) {
    const char* const cases[][3] = {
        {"--print", "crc", "crc needs --crc"},
        {"--check", "crc@0", "crc needs --crc"},
        {"--check", "sum9@0",
         "--check takes FORM@ADDR: a form (sum8 ... not32, or crc) and a "
         "hexadecimal address"},
        {"--check", "sum8",
         "--check takes FORM@ADDR: a form (sum8 ... not32, or crc) and a "
         "hexadecimal address"},
        {"--check", "sum8@G",
         "--check takes FORM@ADDR: a form (sum8 ... not32, or crc) and a "
         "hexadecimal address"},
        {"--crc", "CRC-33", "unknown CRC CRC-33"},
        {"--crc", "width=8,poly=100",
         "--crc parameters are width=1..64,poly=HEX and optionally "
         "init=HEX,refin=true|false,refout=true|false,xorout=HEX"},
    };
    for (const auto& c : cases) {
        const TRun run = Run({c[0], c[1], check_, "0", "8"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("kestrum-sum: ") + c[2]);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "--print", "sum8", check_, "0", "8"},
          std::vector<std::string>{"--json", "--checksum", check_, "0", "8"},
          std::vector<std::string>{"--crc", "CRC-32", "--info", check_}}) {
        EXPECT_EQ(Run(args).exitCode, 2) << args[1];
    }
}

}  // namespace
}  // namespace kestrum
