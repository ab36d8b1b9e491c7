// On a file system that keeps whole seconds, a write within the second of the
// file's last change leaves its stamp as it was: only the system's watch sees
// it. whole-second.sh runs this on such a file system, made for the test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Messages.h"
#include "engine/SumRun.h"

namespace kestrum {
namespace {

TEST(WholeSecondTest, WriteWithinTheSameSecondFailsTheSum) {
    const char* root = std::getenv("KESTRUM_WHOLE_SECOND_DIR");
    if (root == nullptr) {
        GTEST_SKIP() << "whole-second.sh runs this on a file system with whole-second times";
    }
    const std::string path = std::string(root) + "/data.bin";
    constexpr std::int32_t kSize = 1 << 20;
    const std::vector<char> bytes(kSize, 0x01);
    std::ofstream(path, std::ios::binary).write(bytes.data(), kSize);
    const TParam param{path, false, false, 0, kSize - 1, 1};

    for (int attempt = 0; attempt < 20; ++attempt) {
        // The entry changes now, so that the write below falls into its second.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        const TOpenFile file(path);
        const TFileStamp opened = FileStamp(file.Handle());
        ASSERT_EQ(opened.ChangedNs % 1000000000, 0) << "the file system keeps whole seconds";
        const int writer = ::open(path.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(writer, "\x02", 1, kSize / 2), 1);
        ::close(writer);
        if (!(FileStamp(file.Handle()) == opened)) {
            continue;  // a new second began in between: again
        }
        try {
            const std::int64_t total = SumOpenFile(param, file);
            ADD_FAILURE() << "the write went unseen: total " << total;
        } catch (const ESumError& e) {
            EXPECT_STREQ(e.what(), msg::kChangedDuringSum);
        }
        return;
    }
    FAIL() << "every write fell into a second of its own";
}

}  // namespace
}  // namespace kestrum
