// A read that the system itself fails: the process's own memory read through
// /proc at address 0, which no process maps, fails with EIO on every Linux
// system. The file ending gives no reason; the failed read gives the system's.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/SumRun.h"
#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

constexpr char kOwnMemory[] = "/proc/self/mem";

TEST(SystemReadFailureTest, AFailedReadGivesTheSystemsReasonAndTheEndNone) {
    test::TempDir dir;
    const TOpenFile data(dir.Write("data.bin", {1, 2, 3}));
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(FileReadAt(data.Handle(), 0, buffer, 8), 3u);
    EXPECT_EQ(FileReadFailure(), "") << "the file ended";

    const THandle memory = FileOpenRead(kOwnMemory);
    if (memory == kInvalidHandle) {
        GTEST_SKIP() << kOwnMemory << " cannot be opened (no /proc here)";
    }
    EXPECT_EQ(FileReadAt(memory, 0, buffer, 8), 0u);
    EXPECT_EQ(FileReadFailure(), std::strerror(EIO));
    EXPECT_EQ(FileReadAt(data.Handle(), 0, buffer, 1), 1u);
    EXPECT_EQ(FileReadFailure(), "") << "each read sets it anew";
    FileClose(memory);

    try {
        SumFile(TParam{kOwnMemory, false, false, 0, 0xFFFF, 1});
        ADD_FAILURE() << "no failure";
    } catch (const ESumError& e) {
        EXPECT_EQ(e.what(), CannotReadText(std::strerror(EIO)));
    }
}

}  // namespace
}  // namespace kestrum
