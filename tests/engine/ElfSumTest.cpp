// An ELF summed where its data lie in the file, against the sum of its image
// built in memory: the same total, fill count and first gap for random
// layouts, units and ranges (pieces cut at any byte, longer than a reader's
// block), the same failure texts, and a file changed while it is read.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StandInFile.h"
#include "engine/ElfSum.h"
#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/support/RangeParam.h"

namespace kestrum {
namespace {

using test::TBytes;
using test::TElfSection;
using test::TElfSegment;

constexpr char kName[] = "firmware.elf";

// What either way gives: the total, the fill count and first gap, or the failure.
struct TOutcome {
    std::int64_t total = 0;
    std::uint64_t filled = 0;
    std::optional<TAddressRange> gap;
    std::string failure;
    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
    out << o.total << ", filled " << o.filled;
    if (o.gap) {
        out << std::hex << ", gap " << o.gap->First << "-" << o.gap->Last << std::dec;
    }
    return out << " \"" << o.failure << '"';
}

TOutcome Built(const TBytes& file, const TParam& param, std::uint8_t fill) {
    TOutcome o;
    try {
        const TMemoryImage image = ReadImage(TMemorySource(file), TImageFormat::Elf);
        const TSumResult result = SumImage(image, param, fill);
        o.total = result.Total;
        o.filled = result.Filled;
        o.gap = FirstGap(image, ImageRange(param));
    } catch (const ESumError& e) {
        o.failure = e.what();
    }
    return o;
}

// Nothing when the in-place sum leaves the file to the built image.
std::optional<TOutcome> InPlace(const TBytes& file, TParam param, std::uint8_t fill) {
    standin::Files()[kName] = standin::TFile{file, TFileStamp{1, 2, 0, 1, 1}};
    param.TargetFileName = kName;
    TOutcome o;
    try {
        const std::optional<TElfSum> sum = SumElfFile(kName, param, fill);
        if (!sum) {
            return std::nullopt;
        }
        o.total = sum->Result.Total;
        o.filled = sum->Result.Filled;
        o.gap = sum->FirstGap;
    } catch (const ESumError& e) {
        o.failure = e.what();
    }
    return o;
}

TBytes RandomBytes(std::mt19937& random, std::size_t n) {
    TBytes bytes(n);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// Segments apart from each other, some with sections in their bytes (by
// sections), some files without any (by program headers); the pieces run from
// a few bytes to several of a reader's blocks.
TBytes RandomElf(std::mt19937& random, std::uint32_t& low, std::uint32_t& high) {
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const bool bySections = pick(3) != 0;
    std::vector<TElfSegment> segments;
    std::vector<TElfSection> sections;
    std::uint64_t address = 0x08000000 + pick(64);
    low = static_cast<std::uint32_t>(address);
    const std::uint32_t count = 1 + pick(3);
    for (std::uint32_t s = 0; s < count; ++s) {
        const std::size_t size = pick(4) == 0 ? 1 + pick(64) : 1 + pick(700 * 1024);
        TElfSegment segment;
        segment.PhysicalAddress = address;
        segment.VirtualAddress = pick(2) ? address : 0x20000000 + address;
        segment.Bytes = RandomBytes(random, size);
        if (bySections) {
            // Up to three sections, with padding between them that is no data.
            std::uint64_t at = pick(8);
            for (int k = 0; k < 3 && at < size; ++k) {
                const std::uint64_t length = 1 + pick(static_cast<std::uint32_t>(size - at));
                sections.push_back({".s" + std::to_string(sections.size()), 1, 2,
                                    segment.VirtualAddress + at, s, at, length});
                at += length + pick(16);
            }
        }
        segments.push_back(std::move(segment));
        high = static_cast<std::uint32_t>(address + size - 1);
        address += size + pick(3) * pick(5000);
    }
    return test::ElfFile(pick(2) != 0, pick(2) != 0, segments, sections);
}

TEST(ElfSumTest, InPlaceGivesTheBuiltImagesSum) {
    std::mt19937 random(33);
    for (int trial = 0; trial < 60; ++trial) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        const TBytes file = RandomElf(random, low, high);
        const int unit = 1 << (random() % 3);
        // From before the first piece to past the last, cut anywhere.
        const std::uint32_t first =
            low - 40 + static_cast<std::uint32_t>(random() % (high - low + 80));
        std::uint32_t span = static_cast<std::uint32_t>(random() % (high + 80 - first));
        span = span / static_cast<std::uint32_t>(unit) * static_cast<std::uint32_t>(unit);
        const TParam param =
            test::RangeParam(first, first + span + static_cast<std::uint32_t>(unit) - 1, unit,
                             random() % 2 != 0, random() % 2 != 0);
        const auto fill = static_cast<std::uint8_t>(random());
        SCOPED_TRACE("trial " + std::to_string(trial) + ", unit " + std::to_string(unit));
        const std::optional<TOutcome> inPlace = InPlace(file, param, fill);
        ASSERT_TRUE(inPlace) << "no two pieces share addresses";
        EXPECT_EQ(*inPlace, Built(file, param, fill));
    }
}

TEST(ElfSumTest, FailuresAndSharedAddressesAsTheBuiltImage) {
    const TBytes code = {1, 2, 3, 4, 5, 6, 7, 8};
    const TBytes apart =
        test::ElfFile(false, false, {{1, 0x1000, 0x1000, code}, {1, 0x2000, 0x2000, code}});
    // The same bytes at the same addresses twice, and other bytes there.
    const TBytes same =
        test::ElfFile(false, true, {{1, 0x1000, 0x1000, code}, {1, 0x1004, 0x1004, {5, 6, 7, 8}}});
    const TBytes other =
        test::ElfFile(true, false, {{1, 0x1000, 0x1000, code}, {1, 0x1004, 0x1004, {9, 9}}});
    TBytes cut = apart;
    cut.resize(cut.size() - 4);
    const struct {
        const char* what;
        TBytes file;
        TParam param;
        bool inPlace;
    } cases[] = {
        {"a range between the pieces", apart, test::RangeParam(0x1800, 0x180F, 1, false, false),
         true},
        {"a file cut short", cut, test::RangeParam(0x1000, 0x1007, 1, false, false), true},
        {"no ELF", test::BytesOf(":00000001FF\n"), test::RangeParam(0, 3, 4, false, false), true},
        {"equal bytes at shared addresses", same, test::RangeParam(0x1000, 0x1007, 2, true, true),
         false},
        {"other bytes at shared addresses", other,
         test::RangeParam(0x1000, 0x1007, 1, false, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TOutcome> inPlace = InPlace(c.file, c.param, 0xFF);
        ASSERT_EQ(inPlace.has_value(), c.inPlace);
        if (inPlace) {
            EXPECT_FALSE(inPlace->failure.empty());
            EXPECT_EQ(*inPlace, Built(c.file, c.param, 0xFF));
        }
    }
}

TEST(ElfSumTest, FileChangedWhileItIsReadIsToldAsChanged) {
    std::mt19937 random(7);
    const TBytes file =
        test::ElfFile(false, false, {{1, 0x1000, 0x1000, RandomBytes(random, 3 << 20)}});
    const TParam param = test::RangeParam(0x1000, 0x1000 + (3 << 20) - 1, 1, false, false);
    for (const bool stampShows : {true, false}) {
        SCOPED_TRACE(stampShows ? "new times" : "times kept, the watch sees it");
        // Whole seconds, where a change may keep the times as they were.
        standin::Files()[kName] =
            standin::TFile{file, TFileStamp{1, 2, 0, 1'000'000'000, 1'000'000'000}};
        standin::AfterNextRead([stampShows](standin::TFile& f) {
            f.Bytes[f.Bytes.size() - 1] ^= 1;
            if (stampShows) {
                ++f.Stamp.ModifiedNs;
            }
        });
        try {
            SumElfFile(kName, param, 0xFF);
            ADD_FAILURE() << "no failure";
        } catch (const ESumError& e) {
            EXPECT_STREQ(e.what(), msg::kChangedDuringSum);
        }
    }
}

}  // namespace
}  // namespace kestrum
