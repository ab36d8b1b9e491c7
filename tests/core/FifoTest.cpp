// A FIFO passes the file test, but neither the preview nor the Sum command
// may wait for a writer.
#include <sys/stat.h>

#include "engine/Messages.h"
#include "tests/core/CoreFixture.h"

namespace kestrum::test {
namespace {

class FifoTest : public CoreTest {};

TEST_F(FifoTest, AFifoWithoutAWriterIsNeitherPreviewedNorSummed) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    core_->RefreshPreview(Inputs(fifo, 0, 0, "0", "0"));
    EXPECT_FALSE(core_->Preview().FileWrong);
    EXPECT_EQ(core_->Preview().BeginData, "");
    EXPECT_EQ(core_->Preview().EndData, "");

    core_->Sum(Inputs(fifo, 0, 0, "0", "0"));
    EXPECT_FALSE(core_->SumRunning());
    EXPECT_EQ(warnings_, std::vector<std::string>{msg::kCannotOpen});
}

}  // namespace
}  // namespace kestrum::test
