// POSIX only: a FIFO has no bytes to address and must not block the open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/Messages.h"
#include "engine/SumRun.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

TEST(SumRunTest, FifoWithoutWriterFailsInsteadOfBlocking) {
    test::TempDir dir;
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TParam param{fifo, false, false, 0, 0, 1};
    try {
        SumFile(param);
        ADD_FAILURE() << "the sum of a FIFO succeeded";
    } catch (const ESumError& e) {
        EXPECT_STREQ(e.what(), "指定されたファイルを開けませんでした。");
    }
}

}  // namespace
}  // namespace kestrum
