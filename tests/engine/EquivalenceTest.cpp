// The block-wise run must give exactly what a plain unit-by-unit ReadUnit loop
// gives, for every unit size, byte order and sign, at any start and at the end
// of the file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Messages.h"
#include "engine/SumRun.h"
#include "engine/UnitReader.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

// A total, or the failure text of the run.
struct TOutcome {
    std::int64_t total = 0;
    std::string failure;
    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOutcome& outcome) {
    return out << outcome.total << " \"" << outcome.failure << '"';
}

TOutcome ReferenceSum(const TParam& param) {
    TOutcome outcome;
    try {
        const TOpenFile file(param.TargetFileName);
        if (!FileSeek(file.Handle(), param.BeginAddress)) {
            throw ESumError(msg::kBadBegin);
        }
        std::int64_t value = 0;
        while (ReadUnit(param, file.Handle(), value)) {
            outcome.total += value;
        }
    } catch (const ESumError& e) {
        outcome = {0, e.what()};
    }
    return outcome;
}

TOutcome BlockSum(const TParam& param) {
    try {
        return {SumFile(param), ""};
    } catch (const ESumError& e) {
        return {0, e.what()};
    }
}

enum class EFill { Random, AllFF, All80 };

std::vector<std::uint8_t> Bytes(EFill fill, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, fill == EFill::AllFF ? 0xFF : 0x80);
    if (fill == EFill::Random) {
        std::mt19937 random(20240611);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
    }
    return bytes;
}

// unit size, little-endian, signed, fill
using Combination = std::tuple<int, bool, bool, EFill>;

class EquivalenceTest : public ::testing::TestWithParam<Combination> {};

TEST_P(EquivalenceTest, BlockSumEqualsUnitByUnitSum) {
    const auto [unit, little, isSigned, fill] = GetParam();
    // Eighteen and a bit of the 2 KiB chunks (256 words of 8 bytes) after which
    // the narrow lanes are flushed, with a size that is no multiple of 8.
    const std::int32_t size = 2 * 16384 + 4099;
    test::TempDir dir;
    const std::string file = dir.Write("data.bin", Bytes(fill, size));
    struct Range {
        std::int32_t begin, end;
    };
    const std::int32_t whole = size / unit * unit;
    const Range ranges[] = {
        {0, whole - 1},
        {1, 1 + (size - 1) / unit * unit - 1},  // odd start through the end of the file
        {3, 3 + 4 * unit - 1},
        {size - unit, size - 1},                     // the last unit of the file
        {size - unit + 1, size},                     // reaches one byte past the end
        {size + 4, size + 4 + unit - 1},             // starts past the end
        {5, 5 + 2 * 8 * 256 * unit + unit * 3 - 1},  // ends inside a chunk
        {7, 8},                                      // shorter than a unit of 4: one unit read
        {9, 8},                                      // end before start: nothing read
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.begin << ".." << r.end);
        const TParam param{file, little, isSigned, r.begin, r.end, unit};
        EXPECT_EQ(BlockSum(param), ReferenceSum(param));
    }
}

std::string CombinationName(const testing::TestParamInfo<Combination>& info) {
    const auto [unit, little, isSigned, fill] = info.param;
    const char* fills[] = {"Random", "AllFF", "All80"};
    return "Unit" + std::to_string(unit) + (little ? "Little" : "Big") +
           (isSigned ? "Signed" : "Unsigned") + fills[static_cast<int>(fill)];
}

INSTANTIATE_TEST_SUITE_P(
    AllCombinations, EquivalenceTest,
    testing::Combine(testing::Values(1, 2, 4), testing::Bool(), testing::Bool(),
                     testing::Values(EFill::Random, EFill::AllFF, EFill::All80)),
    CombinationName);

// The total of a run on that many threads (0: as many as the machine gives).
TOutcome SumOnThreads(const TParam& param, int readers) {
    try {
        const TOpenFile file(param.TargetFileName);
        return {SumRange(param, file.Handle(), nullptr, readers), ""};
    } catch (const ESumError& e) {
        return {0, e.what()};
    }
}

// Blocks are read from the start address on, by threads taking them in turn,
// so only a range longer than one block crosses a block boundary. Twelve and
// a bit of blocks give every one of eight threads some.
TEST(EquivalenceAcrossBlocksTest, RangesOfSeveralBlocks) {
    test::TempDir dir;
    const auto block = static_cast<std::int32_t>(kSumBlockBytes);
    const std::int32_t size = 12 * block + 1001;
    const std::string file = dir.Write("data.bin", Bytes(EFill::Random, size));
    struct Case {
        std::int32_t unit;
        bool little, isSigned;
        std::int32_t begin, end;
    };
    const Case cases[] = {
        {4, false, true, 3, size - 2},
        {4, true, true, 3, size - 2},
        {4, true, false, 0, 3 * block - 1},         // ends on a block boundary
        {2, false, true, 1, block + 2},             // one byte into the second block
        {4, false, false, 1, size + 2 * block},     // ends blocks past the end: fails
        {2, true, false, 2 * block, size + block},  // fails in its last block
    };
    for (const Case& c : cases) {
        const TParam param{file, c.little, c.isSigned, c.begin, c.end, c.unit};
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << (c.little ? " little " : " big ")
                                        << c.begin << ".." << c.end);
        const TOutcome reference = ReferenceSum(param);
        for (const int readers : {0, 1, 2, 3, 8, 16}) {
            EXPECT_EQ(SumOnThreads(param, readers), reference) << readers << " threads";
        }
    }
}

}  // namespace
}  // namespace kestrum
