// kestrum-sum's CRCs against other programs' on the same bytes: python's zlib
// (CRC-32/ISO-HDLC) and binascii (CRC-16/XMODEM) on a file of several blocks,
// and the CRC-32 and CRC-16 that srec_cat writes into an image with a gap,
// which kestrum-sum --check must find matching. The programs are the test
// set-up's (scripts/install-deps.sh test); without them the tests are skipped,
// except in CI, where they must be there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/KestrumSumRun.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

void RequirePeer(const char* name, const char* path) {
    if (path[0] != '\0') {
        return;
    }
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
        FAIL() << "CI needs " << name << " (scripts/install-deps.sh test)";
    }
    GTEST_SKIP() << "not installed: " << name << " (scripts/install-deps.sh test)";
}

std::string Peer(const test::TempDir& dir, const char* path, const std::vector<std::string>& args) {
    const std::string out = dir.Path("peer.out");
    const std::string err = dir.Path("peer.err");
    EXPECT_EQ(test::RunProgram(path, args, out, err), 0) << test::ReadText(err);
    return test::ReadText(out);
}

TEST(CrcPeerTest, PythonsZlibAndBinasciiGiveTheSameCrcs) {
    RequirePeer("python3", KESTRUM_PEER_PYTHON3);
    test::TempDir dir;
    std::mt19937 random(9);
    std::vector<std::uint8_t> bytes(3 * 1024 * 1024 + 4093);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    const std::string file = dir.Write("data.bin", bytes);
    // Both over the same range, from an odd start; zlib takes 1 MiB at a time.
    const std::string script =
        "import sys, zlib, binascii\n"
        "d = open(sys.argv[1], 'rb').read()[3:]\n"
        "z = 0\n"
        "for i in range(0, len(d), 1 << 20): z = zlib.crc32(d[i:i + (1 << 20)], z)\n"
        "print('%08X %04X' % (z, binascii.crc_hqx(d, 0)))\n";
    const std::string peer = Peer(dir, KESTRUM_PEER_PYTHON3, {"-c", script, file});
    char end[16];
    std::snprintf(end, sizeof end, "%zX", bytes.size() - 1);
    const TRun zlib = RunKestrumSum(dir, {"--crc", "CRC-32", "--print", "crc", file, "3", end});
    const TRun xmodem = RunKestrumSum(dir, {"--crc", "XMODEM", "--print", "crc", file, "3", end});
    EXPECT_EQ(zlib.out + xmodem.out, peer.substr(0, 8) + "\n" + peer.substr(9, 4) + "\n");
}

TEST(CrcPeerTest, SrecCatsCrcsInAnImageAreFoundMatching) {
    RequirePeer("srec_cat", KESTRUM_PEER_SREC_CAT);
    test::TempDir dir;
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    const std::vector<std::uint8_t> low(data.begin(), data.begin() + 200);
    const std::vector<std::uint8_t> high(data.begin() + 200, data.end());
    // Data at 0000-00C7 and 0100-0163, a gap between them.
    const std::string hex = dir.WriteText(
        "in.hex", test::Lines({test::HexRecord(0, 0x0000, low), test::HexRecord(0, 0x0100, high),
                               test::HexRecord(1, 0, {})}));
    struct Case {
        const char* generator;
        std::vector<std::string> modifiers;
        const char* crc;
        std::vector<std::string> order;  // how the stored value lies
    };
    const Case cases[] = {
        {"-crc32-l-e", {}, "CRC-32/ISO-HDLC", {"--little"}},
        {"-crc32-b-e", {}, "CRC-32/ISO-HDLC", {}},
        {"-crc16-b-e", {"-xmodem"}, "CRC-16/XMODEM", {}},
        {"-crc16-l-e", {}, "CRC-16/SPI-FUJITSU", {"--little"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generator);
        // The gap filled with 5A, the CRC of 0000-017F written at 0180.
        std::vector<std::string> args = {hex,     "-intel", "-fill", "0x5A",      "0",    "0x180",
                                         "-crop", "0",      "0x180", c.generator, "0x180"};
        args.insert(args.end(), c.modifiers.begin(), c.modifiers.end());
        const std::string out = dir.Path("out.hex");
        args.insert(args.end(), {"-o", out, "-intel"});
        Peer(dir, KESTRUM_PEER_SREC_CAT, args);
        std::vector<std::string> sum = {"--crc", c.crc, "--check", "crc@180", "--fill", "5A"};
        sum.insert(sum.end(), c.order.begin(), c.order.end());
        sum.insert(sum.end(), {out, "0", "17F"});
        const TRun run = RunKestrumSum(dir, sum);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(", match\n"), std::string::npos) << run.out;
        // The CRC alone of the image, without the stored value, is the same.
        sum.erase(sum.begin() + 2, sum.begin() + 4);
        EXPECT_NE(RunKestrumSum(dir, sum).out.find(c.crc), std::string::npos);
    }
}

}  // namespace
}  // namespace kestrum
