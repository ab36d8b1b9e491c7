// The images of files that other tools wrote must sum like the raw files
// those tools make of them: objcopy's Intel HEX and S-record of a random
// binary at a load address, the ELF, HEX and S-record of a program linked with
// its data loaded in flash and run in RAM against objcopy's gap-filled binary,
// and gaps against srec_cat's -fill. The tools are the test set-up's packages
// (binutils, srecord, gcc-arm-none-eabi); without them the tests are skipped,
// except in CI, where they must be there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/ImageReader.h"
#include "engine/ImageSum.h"
#include "engine/SumRun.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/RangeParam.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

using TBytes = std::vector<std::uint8_t>;

struct TTool {
    const char* name;
    const char* path;  // found when the tests were configured; "" when not
};

constexpr TTool kObjcopy{"objcopy", KESTRUM_PEER_OBJCOPY};
constexpr TTool kSrecCat{"srec_cat", KESTRUM_PEER_SREC_CAT};
constexpr TTool kArmGcc{"arm-none-eabi-gcc", KESTRUM_PEER_ARM_GCC};
constexpr TTool kArmObjcopy{"arm-none-eabi-objcopy", KESTRUM_PEER_ARM_OBJCOPY};
constexpr TTool kHostGcc{"gcc", KESTRUM_PEER_HOST_GCC};

// The names of the tools that are missing, "" when all are there.
std::string Missing(std::initializer_list<TTool> tools) {
    std::string missing;
    for (const TTool& tool : tools) {
        if (tool.path[0] == '\0') {
            missing += std::string(missing.empty() ? "" : ", ") + tool.name;
        }
    }
    return missing;
}

#define REQUIRE_PEERS(...)                                                                     \
    do {                                                                                       \
        const std::string missing = Missing({__VA_ARGS__});                                    \
        if (!missing.empty()) {                                                                \
            const char* ci = std::getenv("CI");                                                \
            if (ci != nullptr && std::string(ci) == "true") {                                  \
                FAIL() << "CI needs " << missing << " (scripts/install-deps.sh test)";         \
            }                                                                                  \
            GTEST_SKIP() << "not installed: " << missing << " (scripts/install-deps.sh test)"; \
        }                                                                                      \
    } while (false)

// Runs a tool; a failure shows what it said.
void RunTool(const test::TempDir& dir, const TTool& tool, const std::vector<std::string>& args) {
    const std::string out = dir.Path("tool.out");
    const std::string err = dir.Path("tool.err");
    ASSERT_EQ(test::RunProgram(tool.path, args, out, err), 0)
        << tool.name << ": " << test::ReadText(err) << test::ReadText(out);
}

// Calls check(unit, little, signed) for each of the twelve ways of reading units.
template <typename Check>
void ForEveryMode(Check check) {
    for (const int unit : {1, 2, 4}) {
        for (const bool little : {false, true}) {
            for (const bool isSigned : {false, true}) {
                check(unit, little, isSigned);
            }
        }
    }
}

// The lines of several files of one format joined into one file: the end
// records (and S-record counts) of all but the last are left out.
std::string Join(const std::vector<std::string>& texts, TImageFormat format) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::istringstream lines(texts[i]);
        for (std::string line; std::getline(lines, line);) {
            const bool last = i + 1 == texts.size();
            const bool end = format == TImageFormat::IntelHex
                                 ? line.rfind(":00000001FF", 0) == 0
                                 : line.size() > 1 && line[0] == 'S' &&
                                       (line[1] >= '7' || (line[1] == '5' || line[1] == '6'));
            if (end && (!last || line[1] == '5' || line[1] == '6')) {
                continue;
            }
            joined += line + "\n";
        }
    }
    return joined;
}

struct TPiece {
    std::uint32_t address;
    TBytes bytes;
};

// The bytes of the range as a device holds them: the pieces' bytes, the fill
// byte elsewhere.
TBytes FilledRange(const std::vector<TPiece>& pieces, TAddressRange range, std::uint8_t fill) {
    TBytes bytes(std::uint64_t{range.Last} - range.First + 1, fill);
    for (const TPiece& piece : pieces) {
        for (std::size_t k = 0; k < piece.bytes.size(); ++k) {
            const std::uint64_t at = std::uint64_t{piece.address} + k;
            if (at >= range.First && at <= range.Last) {
                bytes[at - range.First] = piece.bytes[k];
            }
        }
    }
    return bytes;
}

TEST(ImagePeerTest, ObjcopyHexAndSRecordOfABinaryAtALoadAddress) {
    REQUIRE_PEERS(kObjcopy, kSrecCat);
    const test::TempDir dir;
    // One piece across 80000000 and a second one after a gap.
    const std::vector<TPiece> pieces = {{0x7FFF8000, test::RandomBytes(70000, 1)},
                                        {0x80020000, test::RandomBytes(5000, 2)}};
    const TAddressRange ranges[] = {
        {0x7FFF8000, 0x7FFF8000u + 69999},  // the first piece exactly
        {0x7FFFFFF0, 0x80000FFF},           // across 80000000 inside it
        {0x80000000, 0x8000FFFF},           // from data into the gap
        {0x80009000, 0x80020FFF},           // across the gap into the second piece
        {0x7FFF0000, 0x7FFF8FFF},           // from before the image into it
        {0x7FFF0000, 0x8002FFFF},           // all of it and more
    };
    for (const auto& [format, name] :
         {std::pair{TImageFormat::IntelHex, "ihex"}, std::pair{TImageFormat::SRecord, "srec"}}) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string bin =
                dir.Write("piece" + std::to_string(i) + ".bin", pieces[i].bytes);
            const std::string out = dir.Path("piece." + std::string(name));
            RunTool(dir, kObjcopy,
                    {"-I", "binary", "-O", name, "--change-addresses",
                     std::to_string(pieces[i].address), bin, out});
            texts.push_back(test::ReadText(out));
        }
        const std::string image = dir.WriteText(std::string("image.") + name, Join(texts, format));
        const TLoadedImage loaded = LoadImageFile(image, TImageChoice::Auto);
        ASSERT_EQ(loaded.Format, format) << name;
        EXPECT_EQ(loaded.Image.DataBytes(), 75000u);

        for (const TAddressRange& range : ranges) {
            SCOPED_TRACE(std::string(name) + " range " + FormatPaddedHex(range.First, 8) + ".." +
                         FormatPaddedHex(range.Last, 8));
            const std::string filled = dir.Write("filled.bin", FilledRange(pieces, range, 0xFF));
            // srec_cat's own filling of the same range, moved to offset 0.
            const std::string first = std::to_string(range.First);
            const std::string end = std::to_string(std::uint64_t{range.Last} + 1);
            const std::string peer = dir.Path("srec_cat.bin");
            RunTool(
                dir, kSrecCat,
                {image, format == TImageFormat::IntelHex ? "-intel" : "-motorola", "-fill", "0xFF",
                 first, end, "-crop", first, end, "-offset", "-" + first, "-o", peer, "-binary"});
            const std::uint32_t length = range.Last - range.First;
            ForEveryMode([&](int unit, bool little, bool isSigned) {
                const TParam param =
                    test::RangeParam(image, range.First, range.Last, unit, little, isSigned);
                const TSumResult got = SumImage(loaded.Image, param, 0xFF);
                EXPECT_EQ(got.Total,
                          SumFile(test::RangeParam(filled, 0, length, unit, little, isSigned)))
                    << "unit " << unit << " little " << little << " signed " << isSigned;
                EXPECT_EQ(got.Total,
                          SumFile(test::RangeParam(peer, 0, length, unit, little, isSigned)))
                    << "srec_cat; unit " << unit << " little " << little << " signed " << isSigned;
                // Inside the first piece: the raw file's sum at the shifted addresses.
                if (range.First >= pieces[0].address &&
                    range.Last < pieces[0].address + pieces[0].bytes.size()) {
                    EXPECT_EQ(got.Filled, 0u);
                    EXPECT_EQ(got.Total,
                              SumFile(test::RangeParam(
                                  dir.Path("piece0.bin"), range.First - pieces[0].address,
                                  range.Last - pieces[0].address, unit, little, isSigned)));
                }
            });
        }
    }
}

// The program of tests/engine/firmware, built for one target.
struct TTarget {
    const char* name;
    TTool compiler;
    std::vector<std::string> flags;
    TTool objcopy;
};

TEST(ImagePeerTest, ALinkedProgramSumsLikeObjcopysGapFilledBinary) {
    REQUIRE_PEERS(kObjcopy, kArmGcc, kArmObjcopy, kHostGcc);
    const std::string sources = KESTRUM_FIRMWARE_DIR;
    const TTarget targets[] = {
        {"ARM, 32-bit little-endian", kArmGcc, {}, kArmObjcopy},
        {"ARM, 32-bit big-endian", kArmGcc, {"-mbig-endian"}, kArmObjcopy},
        {"x86-64, 64-bit little-endian",
         kHostGcc,
         {"-static", "-fno-pie", "-no-pie", "-fno-asynchronous-unwind-tables",
          "-Wl,--build-id=none"},
         kObjcopy},
    };
    for (const TTarget& target : targets) {
        SCOPED_TRACE(target.name);
        const test::TempDir dir;
        const std::string elf = dir.Path("firmware.elf");
        std::vector<std::string> args = {
            "-O1", "-nostdlib", "-T", sources + "/link.ld", "-o", elf, sources + "/firmware.c"};
        args.insert(args.begin(), target.flags.begin(), target.flags.end());
        RunTool(dir, target.compiler, args);
        const std::string bin = dir.Path("firmware.bin");
        RunTool(dir, target.objcopy, {"-O", "binary", "--gap-fill", "0xFF", elf, bin});
        std::vector<std::pair<std::string, TImageFormat>> files = {{elf, TImageFormat::Elf}};
        for (const auto& [name, format] : {std::pair{"ihex", TImageFormat::IntelHex},
                                           std::pair{"srec", TImageFormat::SRecord}}) {
            files.emplace_back(dir.Path(std::string("firmware.") + name), format);
            RunTool(dir, target.objcopy, {"-O", name, elf, files.back().first});
        }

        const std::int64_t binSize = FileSize(bin);
        ASSERT_GT(binSize, 4);
        const auto length = static_cast<std::uint32_t>(binSize - binSize % 4);
        std::vector<TLoadedImage> images;
        for (const auto& [file, format] : files) {
            images.push_back(LoadImageFile(file, TImageChoice::Auto));
            ASSERT_EQ(images.back().Format, format) << file;
            ASSERT_FALSE(images.back().Image.Empty());
        }
        // The data loaded in flash, not where they run in RAM.
        const TMemoryImage& image = images.front().Image;
        EXPECT_EQ(image.First(), 0x08000000u);
        EXPECT_LT(image.Last(), 0x08010000u);
        EXPECT_EQ(image.Segments().size(), 2u) << "code; then constants and the data's load image";
        for (const TLoadedImage& other : images) {
            EXPECT_EQ(other.Image.DataBytes(), image.DataBytes());
            EXPECT_EQ(other.Image.Segments().size(), image.Segments().size());
        }
        ForEveryMode([&](int unit, bool little, bool isSigned) {
            const std::int64_t expected =
                SumFile(test::RangeParam(bin, 0, length - 1, unit, little, isSigned));
            for (std::size_t i = 0; i < images.size(); ++i) {
                const TParam param =
                    test::RangeParam(files[i].first, image.First(), image.First() + length - 1,
                                     unit, little, isSigned);
                const TSumResult got = SumImage(images[i].Image, param, 0xFF);
                EXPECT_EQ(got.Total, expected) << files[i].first << " unit " << unit << " little "
                                               << little << " signed " << isSigned;
                EXPECT_GT(got.Filled, 0u) << "the gap between code and constants";
            }
        });
    }
}

TEST(ImagePeerTest, SRecordsWithoutAnEndRecordFromSrecCat) {
    REQUIRE_PEERS(kSrecCat);
    const test::TempDir dir;
    // A binary has no start address, so srec_cat writes no S7, S8 or S9.
    const TBytes bytes = test::RandomBytes(3000, 3);
    const std::string bin = dir.Write("data.bin", bytes);
    for (const char* length : {"2", "3", "4"}) {
        SCOPED_TRACE(std::string("address bytes ") + length);
        const std::string srec = dir.Path("data.srec");
        RunTool(dir, kSrecCat,
                {bin, "-binary", "-offset", "0x8000", "-o", srec, "-motorola",
                 std::string("-address-length=") + length});
        const std::string text = test::ReadText(srec);
        ASSERT_EQ(text.find("\nS9"), std::string::npos);
        ASSERT_EQ(text.find("\nS8"), std::string::npos);
        ASSERT_EQ(text.find("\nS7"), std::string::npos);
        const TLoadedImage loaded = LoadImageFile(srec, TImageChoice::Auto);
        ASSERT_EQ(loaded.Format, TImageFormat::SRecord);
        ASSERT_EQ(loaded.Image.Notes().size(), 1u);
        EXPECT_EQ(loaded.Image.Notes()[0].Kind, TImageNote::EKind::NoEndRecord);
        ASSERT_EQ(loaded.Image.Segments().size(), 1u);
        EXPECT_EQ(loaded.Image.First(), 0x8000u);
        const TImageSegment& segment = loaded.Image.Segments()[0];
        EXPECT_TRUE(TBytes(loaded.Image.Bytes(segment),
                           loaded.Image.Bytes(segment) + segment.Size) == bytes);
    }
}

TEST(ImagePeerTest, PaddingBetweenSectionsOfOneSegmentIsAGap) {
    REQUIRE_PEERS(kArmGcc, kArmObjcopy);
    const test::TempDir dir;
    const std::string elf = dir.Path("padding.elf");
    RunTool(dir, kArmGcc,
            {"-nostdlib", "-Wl,-Ttext=0x08000000", "-o", elf,
             std::string(KESTRUM_FIRMWARE_DIR) + "/padding.s"});
    const std::string hex = dir.Path("padding.hex");
    const std::string bin = dir.Path("padding.bin");
    RunTool(dir, kArmObjcopy, {"-O", "ihex", elf, hex});
    RunTool(dir, kArmObjcopy, {"-O", "binary", "--gap-fill", "0xFF", elf, bin});
    ASSERT_GE(FileSize(bin), 24);  // an empty section of the default script may follow

    // 3 bytes of code, 13 of padding, 8 of constants.
    const TAddressRange range{0x08000000, 0x08000017};
    for (const std::string& file : {elf, hex}) {
        const TLoadedImage loaded = LoadImageFile(file, TImageChoice::Auto);
        EXPECT_EQ(loaded.Image.DataBytes(), 11u) << file;
        EXPECT_EQ(loaded.Image.Segments().size(), 2u) << file;
        ForEveryMode([&](int unit, bool little, bool isSigned) {
            const TSumResult got = SumImage(
                loaded.Image,
                test::RangeParam(file, range.First, range.Last, unit, little, isSigned), 0xFF);
            EXPECT_EQ(got.Total, SumFile(test::RangeParam(bin, 0, 23, unit, little, isSigned)))
                << file << " unit " << unit << " little " << little << " signed " << isSigned;
            EXPECT_EQ(got.Filled, 13u) << file;
        });
    }
}

}  // namespace
}  // namespace kestrum
