// The blocks of a range as the readers hand them on: each exactly once, whole,
// from its own place in the file, however the cache splits a block's read and
// however the threads interleave.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "StandInFile.h"
#include "engine/RangeReader.h"
#include "engine/SumRun.h"

namespace kestrum {
namespace {

using standin::ECache;

// Bytes that differ from block to block and within each block, so that a
// block read from the wrong place, or a half of one, changes the total.
std::vector<std::uint8_t> VaryingBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 4093);
    }
    return bytes;
}

TEST(RangeReaderTest, EveryCacheStateGivesTheTotalOfTheBytes) {
    // Three blocks and a part, from an odd place: no block starts on a boundary
    // of its own.
    const std::vector<std::uint8_t> bytes = VaryingBytes(3 * kSumBlockBytes + 1000);
    standin::Files()["data.bin"] = standin::TFile{bytes, TFileStamp{1, 2, 0, 1, 1}};
    constexpr std::int32_t kBegin = 7;
    const auto end = static_cast<std::int32_t>(bytes.size() - 1);
    std::int64_t expected = 0;
    for (std::size_t i = kBegin; i < bytes.size(); ++i) {
        expected += bytes[i];
    }
    struct TUnknownAgain {  // also when a failed run ends the test early
        ~TUnknownAgain() { standin::SetCache(ECache::Unknown); }
    } restore;
    for (const ECache cache : {ECache::Unknown, ECache::Cold, ECache::Warm, ECache::Partial}) {
        SCOPED_TRACE(static_cast<int>(cache));
        standin::SetCache(cache);
        for (const int readers : {1, 4}) {
            SCOPED_TRACE(readers);
            const THandle file = FileOpenRead("data.bin");
            EXPECT_EQ(
                SumRange(TParam{"data.bin", false, false, kBegin, end, 1}, file, nullptr, readers),
                expected);
            FileClose(file);
        }
    }
}

// Holds each thread that arrives until all the others have too, or a
// millisecond has passed, so that they go on at the same moment. Only to make
// a race likely: a late thread is let through all the same.
class TRendezvous {
public:
    void Meet(int parties) {
        const int round = round_.load();
        if (arrived_.fetch_add(1) + 1 >= parties) {
            arrived_ = 0;
            ++round_;
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (round_.load() == round && std::chrono::steady_clock::now() < until) {
        }
    }

private:
    std::atomic<int> arrived_{0};
    std::atomic<int> round_{0};
};

// Eight threads take their next blocks at the same moment, and give way to
// each other before every read: a block handed to two threads, or to none,
// shows.
TEST(RangeReaderTest, EachBlockIsHandedOutOnceOnEightThreads) {
    constexpr std::size_t kBlocks = 64;
    std::vector<std::uint8_t> bytes(kBlocks * kSumBlockBytes);
    for (std::size_t block = 0; block < kBlocks; ++block) {
        const auto mark = static_cast<std::uint32_t>(block);
        std::memcpy(bytes.data() + block * kSumBlockBytes, &mark, sizeof mark);
    }
    standin::Files()["blocks.bin"] = standin::TFile{std::move(bytes), TFileStamp{1, 2, 0, 1, 1}};
    standin::BeforeEachRead([] { std::this_thread::yield(); });
    const THandle file = FileOpenRead("blocks.bin");
    for (int round = 0; round < 200; ++round) {
        std::array<std::atomic<int>, kBlocks> seen{};
        TRendezvous takes;
        const bool whole = ReadRange(
            file, 0, kBlocks * kSumBlockBytes, 8,
            [&](int, std::uint64_t offset, const std::uint8_t* data, std::size_t count) {
                std::uint32_t mark = 0;
                std::memcpy(&mark, data, sizeof mark);
                if (count == kSumBlockBytes && mark < kBlocks && offset == mark * kSumBlockBytes) {
                    ++seen[mark];
                }
                takes.Meet(8);
            });
        ASSERT_TRUE(whole);
        for (std::size_t block = 0; block < kBlocks; ++block) {
            ASSERT_EQ(seen[block].load(), 1) << "block " << block << ", round " << round;
        }
    }
    FileClose(file);
    standin::BeforeEachRead(nullptr);
}

}  // namespace
}  // namespace kestrum
