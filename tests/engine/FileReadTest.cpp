// The file functions' reads on every system: the handle's position belongs to
// FileSeek, FilePosition and FileRead alone, the positional reads leave it
// where it is, and reads of one handle from several threads at once each get
// their own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>
#include <vector>

#include "engine/OpenFile.h"
#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

TEST(FileReadTest, PositionalReadsLeaveThePositionAlone) {
    test::TempDir dir;
    const TOpenFile file(dir.Write("data.bin", Counting(10)));
    const THandle h = file.Handle();
    std::uint8_t buffer[8] = {};
    ASSERT_TRUE(FileSeek(h, 2));
    EXPECT_EQ(FileRead(h, buffer, 3), 3u);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(FilePosition(h), 5);

    EXPECT_EQ(FileReadAt(h, 7, buffer, 8), 3u) << "up to the end of the file";
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(FileReadAt(h, 10, buffer, 1), 0u);
    EXPECT_EQ(FileReadFailure(), "") << "the end of the file is no failure";
    EXPECT_EQ(FileReadAt(h, -1, buffer, 1), 0u);
    EXPECT_NE(FileReadFailure(), "") << "the system's reason";
    const std::size_t cached = FileReadAtCached(h, 1, buffer, 4);
    EXPECT_TRUE(cached == kCacheUnknown || (cached <= 4 && (cached == 0 || buffer[0] == 1)));
    EXPECT_EQ(FilePosition(h), 5) << "untouched by the positional reads";

    EXPECT_EQ(FileRead(h, buffer, 8), 5u);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(FilePosition(h), 10);
    ASSERT_TRUE(FileSeek(h, 20)) << "beyond the end";
    EXPECT_EQ(FileRead(h, buffer, 1), 0u);
    EXPECT_FALSE(FileSeek(h, -1));
}

// Short reads at the position, the way a unit-by-unit reader asks, wherever
// the position goes: forwards, backwards, across 64 KiB boundaries.
TEST(FileReadTest, ShortReadsFollowThePositionWhereverItGoes) {
    test::TempDir dir;
    const std::vector<std::uint8_t> bytes = Counting(3 * 65536 + 5);
    const TOpenFile file(dir.Write("data.bin", bytes));
    const std::int64_t starts[] = {0, 4, 65534, 1, 131070, 65536, 3 * 65536 + 2, 100};
    for (const std::int64_t start : starts) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(FileSeek(file.Handle(), start));
        std::uint8_t unit[4] = {};
        const auto left = static_cast<std::size_t>(static_cast<std::int64_t>(bytes.size()) - start);
        const std::size_t want = std::min<std::size_t>(4, left);
        ASSERT_EQ(FileRead(file.Handle(), unit, 4), want);
        EXPECT_TRUE(std::equal(unit, unit + want, bytes.begin() + start));
        EXPECT_EQ(FilePosition(file.Handle()), start + static_cast<std::int64_t>(want));
    }
}

TEST(FileReadTest, ThreadsReadingOneHandleAtOnceGetTheirOwnBytes) {
    constexpr std::size_t kPiece = 64 * 1024 + 3;
    constexpr int kThreads = 8;
    test::TempDir dir;
    const std::vector<std::uint8_t> bytes = Counting(kPiece * kThreads * 4);
    const TOpenFile file(dir.Write("data.bin", bytes));
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::uint8_t> piece(kPiece);
            for (std::size_t i = static_cast<std::size_t>(t); i < 4 * kThreads; i += kThreads) {
                const auto at = static_cast<std::int64_t>(i * kPiece);
                if (FileReadAt(file.Handle(), at, piece.data(), kPiece) != kPiece ||
                    !std::equal(piece.begin(), piece.end(), bytes.begin() + at)) {
                    ++wrong[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace kestrum
