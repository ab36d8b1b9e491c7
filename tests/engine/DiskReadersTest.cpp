// How many threads read a range: it starts on as many as it is given, and only
// two carry on once a block has had to come from a disk (or, where the system
// cannot tell, where the file lies on a rotating one).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "StandInFile.h"
#include "engine/RangeReader.h"
#include "tests/support/PollUntil.h"

namespace kestrum {
namespace {

using standin::ECache;

// The blocks each thread read, in a read of the whole file on eight threads.
std::map<std::thread::id, int> BlocksByThread(ECache cache, bool rotating) {
    constexpr std::size_t kBlocks = 64;
    standin::Files()["data.bin"] = standin::TFile{
        std::vector<std::uint8_t>(kBlocks * kSumBlockBytes, 0x01), TFileStamp{1, 2, 0, 1, 1}};
    standin::SetCache(cache);
    standin::SetRotating(rotating);
    const THandle file = FileOpenRead("data.bin");
    std::mutex lock;
    std::map<std::thread::id, int> blocks;
    bool whole = false;
    // Every thread's first read waits until all eight are under way.
    standin::HoldReadsAfter(0);
    std::thread run([&] {
        whole = ReadRange(file, 0, kBlocks * kSumBlockBytes, 8,
                          [&](int, std::uint64_t, const std::uint8_t*, std::size_t) {
                              const std::lock_guard guard(lock);
                              ++blocks[std::this_thread::get_id()];
                          });
    });
    test::PollUntil([] { return standin::ReadsHeld() >= 8; }, {}, std::chrono::seconds(20));
    EXPECT_EQ(standin::ReadsHeld(), 8) << "the read starts on eight threads";
    standin::ReleaseReads();
    run.join();
    FileClose(file);
    standin::SetCache(ECache::Unknown);
    standin::SetRotating(false);
    EXPECT_TRUE(whole);
    int total = 0;
    for (const auto& [thread, count] : blocks) {
        total += count;
    }
    EXPECT_EQ(total, static_cast<int>(kBlocks));
    return blocks;
}

// Threads that read more than one block.
int Carrying(const std::map<std::thread::id, int>& blocks) {
    int threads = 0;
    for (const auto& [thread, count] : blocks) {
        threads += count > 1 ? 1 : 0;
    }
    return threads;
}

TEST(DiskReadersTest, OnlyTwoThreadsGoOnOnceBlocksComeFromADisk) {
    struct Case {
        const char* what;
        ECache cache;
        bool rotating;
        bool narrowed;
    };
    const Case cases[] = {
        {"nothing cached", ECache::Cold, false, true},
        {"nothing cached, rotating disk", ECache::Cold, true, true},
        {"all cached, rotating disk", ECache::Warm, true, false},
        {"cache unknown, rotating disk", ECache::Unknown, true, true},
        {"cache unknown", ECache::Unknown, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto blocks = BlocksByThread(c.cache, c.rotating);
        // A thread whose block came from the disk takes no other.
        if (c.narrowed) {
            EXPECT_LE(Carrying(blocks), kDiskReaders);
        }
    }
}

}  // namespace
}  // namespace kestrum
