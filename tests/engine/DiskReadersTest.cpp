// How many threads read a range: it starts on as many as it is given, and only
// two carry on once a block has had to come from a disk (or, where the system
// cannot tell, where the file lies on a rotating one). The reads are held so
// that the count does not depend on how the threads happen to be scheduled:
// every thread has taken its first block before any read ends, and the second
// round is held until each thread has either asked for its next block or ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "StandInFile.h"
#include "engine/RangeReader.h"
#include "tests/support/PollUntil.h"

namespace kestrum {
namespace {

using standin::ECache;

constexpr int kReaders = 8;

// Threads of the read that have ended.
std::atomic<int> endedThreads{0};

struct TEndMark {
    ~TEndMark() { ++endedThreads; }
};

// How many threads go on reading after their first block, in a read of the
// whole file on eight threads.
int ThreadsGoingOn(ECache cache, bool rotating) {
    constexpr std::size_t kBlocks = 64;
    standin::Files()["data.bin"] = standin::TFile{
        std::vector<std::uint8_t>(kBlocks * kSumBlockBytes, 0x01), TFileStamp{1, 2, 0, 1, 1}};
    standin::SetCache(cache);
    standin::SetRotating(rotating);
    const THandle file = FileOpenRead("data.bin");
    std::mutex lock;
    std::size_t blocks = 0;
    bool whole = false;
    endedThreads = 0;
    standin::HoldReadsAfter(0);
    std::thread run([&] {
        whole = ReadRange(file, 0, kBlocks * kSumBlockBytes, kReaders,
                          [&](int, std::uint64_t, const std::uint8_t*, std::size_t) {
                              thread_local TEndMark mark;  // counts the thread's end
                              (void)mark;
                              const std::lock_guard guard(lock);
                              ++blocks;
                          });
    });
    const auto bound = std::chrono::seconds(60);  // only a fault takes this long
    EXPECT_TRUE(test::PollUntil([] { return standin::ReadsHeld() == kReaders; }, {}, bound))
        << "the read starts on eight threads";
    // The first blocks go through; every later read waits.
    standin::LetHeldReadsGo();
    // The reading thread itself ends only with the whole read.
    EXPECT_TRUE(
        test::PollUntil([] { return standin::ReadsHeld() + endedThreads == kReaders; }, {}, bound));
    const int goingOn = standin::ReadsHeld();
    standin::ReleaseReads();
    run.join();
    FileClose(file);
    standin::SetCache(ECache::Unknown);
    standin::SetRotating(false);
    EXPECT_TRUE(whole);
    EXPECT_EQ(blocks, kBlocks);
    return goingOn;
}

TEST(DiskReadersTest, OnlyTwoThreadsGoOnOnceBlocksComeFromADisk) {
    struct Case {
        const char* what;
        ECache cache;
        bool rotating;
        int goingOn;
    };
    const Case cases[] = {
        {"nothing cached", ECache::Cold, false, kDiskReaders},
        {"half of each block cached", ECache::Partial, false, kDiskReaders},
        {"nothing cached, rotating disk", ECache::Cold, true, kDiskReaders},
        {"all cached, rotating disk", ECache::Warm, true, kReaders},
        {"cache unknown, rotating disk", ECache::Unknown, true, kDiskReaders},
        {"cache unknown", ECache::Unknown, false, kReaders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ThreadsGoingOn(c.cache, c.rotating), c.goingOn);
    }
}

}  // namespace
}  // namespace kestrum
