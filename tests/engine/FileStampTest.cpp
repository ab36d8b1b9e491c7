// The stamp and the watch of an open file on POSIX: what another program does
// to the file while it is open shows in them; reading it does not.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

TEST(FileStampTest, WhatChangesTheStampOfAnOpenFile) {
    struct Case {
        const char* what;
        void (*act)(const std::string& path, THandle handle);
        bool changes;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, THandle) {}, false},
        {"read to the end",
         [](const std::string&, THandle h) {
             char buffer[16];
             FileRead(h, buffer, sizeof buffer);
         },
         false},
        {"rewritten in place with as many bytes",
         [](const std::string& path, THandle) {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "XY", 2, 1), 2);
             ::close(fd);
         },
         true},
        {"truncated", [](const std::string& path, THandle) { ::truncate(path.c_str(), 2); }, true},
        {"another file renamed over the name",
         [](const std::string& path, THandle) {
             const std::string other = path + ".new";
             std::FILE* f = std::fopen(other.c_str(), "wb");
             std::fputs("other", f);
             std::fclose(f);
             std::rename(other.c_str(), path.c_str());
         },
         true},  // the file read loses its name: the total would be of content the name no longer
                 // holds
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("data.bin", {1, 2, 3, 4, 5, 6});
        // An old time, so that a write in the same clock tick as the open
        // still shows.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        const THandle handle = FileOpenRead(path);
        ASSERT_NE(handle, kInvalidHandle);
        const TFileStamp before = FileStamp(handle);
        EXPECT_EQ(before.Size, 6);
        EXPECT_EQ(before.ModifiedNs, 1000000000LL * 1000000000);
        c.act(path, handle);
        EXPECT_EQ(!(FileStamp(handle) == before), c.changes);
        FileClose(handle);
    }
    EXPECT_EQ(FileStamp(kInvalidHandle), TFileStamp{});
}

// A watch does not rely on times, which a file system may keep in whole
// seconds: a byte written with the times put back, as on such a system within
// one second, shows as surely as a truncation or a rename.
TEST(FileStampTest, WatchSeesWhatAnotherProgramDoesToTheOpenFile) {
    struct Case {
        const char* what;
        void (*act)(const std::string& path, THandle handle);
        bool changes;
    };
    const auto rewriteKeepingTimes = [](const std::string& path, THandle) {
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, "X", 1, 2), 1);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, THandle) {}, false},
        {"read to the end through the handle",
         [](const std::string&, THandle h) {
             char buffer[16];
             FileRead(h, buffer, sizeof buffer);
         },
         false},
        {"read by another program",
         [](const std::string& path, THandle) {
             const int fd = ::open(path.c_str(), O_RDONLY);
             char buffer[16];
             ASSERT_EQ(::read(fd, buffer, sizeof buffer), 6);
             ::close(fd);
         },
         false},
        {"a byte rewritten",
         [](const std::string& path, THandle) {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "X", 1, 2), 1);
             ::close(fd);
         },
         true},
        {"a byte rewritten, its times put back", rewriteKeepingTimes, true},
        {"truncated", [](const std::string& path, THandle) { ::truncate(path.c_str(), 2); }, true},
        {"its mode changed", [](const std::string& path, THandle) { ::chmod(path.c_str(), 0400); },
         true},
        {"renamed",
         [](const std::string& path, THandle) {
             ASSERT_EQ(std::rename(path.c_str(), (path + ".old").c_str()), 0);
         },
         true},
        {"removed", [](const std::string& path, THandle) { ::unlink(path.c_str()); }, true},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.Path("data.bin"));
        std::filesystem::remove(dir.Path("data.bin.old"));
        const std::string path = dir.Write("data.bin", {1, 2, 3, 4, 5, 6});
        const THandle handle = FileOpenRead(path);
        ASSERT_NE(handle, kInvalidHandle);
        const THandle watch = FileWatchStart(handle);
        ASSERT_NE(watch, kInvalidHandle) << "inotify is missing";
        c.act(path, handle);
        EXPECT_EQ(FileWatchSawChange(watch), c.changes);
        EXPECT_EQ(FileWatchSawChange(watch), c.changes) << "asked again";
        FileWatchStop(watch);
        FileClose(handle);
    }
    EXPECT_EQ(FileWatchStart(kInvalidHandle), kInvalidHandle);
    EXPECT_FALSE(FileWatchSawChange(kInvalidHandle));
}

}  // namespace
}  // namespace kestrum
