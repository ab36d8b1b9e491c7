// A file named relative to the current folder is stored by its full name, so
// that the next session, started elsewhere, still finds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/File.h"

namespace kestrum {
namespace {

TEST(FullFileName, ARelativeNameGetsTheCurrentFolderAnAbsoluteOneStays) {
    const std::filesystem::path here = std::filesystem::current_path();
    EXPECT_EQ(std::filesystem::path(FullFileName("dump.bin")), here / "dump.bin");
    EXPECT_EQ(std::filesystem::path(FullFileName("sub/rom.bin")).lexically_normal(),
              (here / "sub" / "rom.bin").lexically_normal());
    const std::string absolute = (here / "x.bin").string();
    EXPECT_EQ(FullFileName(absolute), absolute);
    EXPECT_EQ(FullFileName(""), "");
}

}  // namespace
}  // namespace kestrum
