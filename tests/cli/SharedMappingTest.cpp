// A program that writes a file through a shared memory mapping, to a page it
// has written before: no watch event, no new time, so only --twice, which
// reads the bytes again, can tell that the file changed under the sum.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/KestrumSumRun.h"
#include "texts/Texts.h"

namespace kestrum {
namespace {

TEST(SharedMappingTest, TwiceSeesAWriterThroughASharedMapping) {
    test::TempDir dir;
    constexpr std::size_t kSize = 64
                                  << 20;  // to 3FFFFFF, many blocks: each pass takes milliseconds
    const std::string file = dir.Write("mapped.bin", std::vector<std::uint8_t>(kSize, 0x01));
    const int fd = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* mapped = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* counter = static_cast<volatile std::uint64_t*>(mapped);
    *counter = 0;  // the page is dirty from here on: later writes leave no trace
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            *counter = *counter + 1;  // the first block changes all the time
        }
    });
    // The sum runs at the lowest priority, so that the writer is never kept
    // waiting for long: a child takes the priority of the thread that starts it.
    TRun run;
    std::thread starter([&] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
        run = RunKestrumSum(dir, {"--twice", file, "0", "3FFFFFF"});
    });
    starter.join();
    stop = true;
    writer.join();
    ::munmap(mapped, 4096);
    ::close(fd);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(run.err, std::string(msg::kChangedDuringSum) + "\n");
}

}  // namespace
}  // namespace kestrum
