// The store file on disk: its exact text, damaged and unreachable files,
// failures found late, and several writers at once.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "RegistryTestSupport.h"
#include "platform/Registry.h"
#include "platform/posix/registry/RegFile.h"
#include "platform/posix/registry/RegStorage.h"
#include "platform/posix/registry/RegTree.h"

namespace kestrum {
namespace {

using test::ListFolder;
using test::ReadText;
using test::StoreTest;
using test::WriteText;

const char kKey[] = "\\Software\\ORVELT\\Kestrum";

const std::string kFixture =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
    "\"TgtFName\"=\"/home/u/a\\\\b \\\"c\\\"\\nd\"\n"
    "\"Endian\"=dword:00000001\n"
    "\"Icon\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
    "  16,17,18\n"
    "\"BeginAddr\"=\"0\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum\\Empty]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum\\TgtFNameHistory]\n"
    "\"0\"=\"x\"\n"
    "\n";

class RegistryFileTest : public StoreTest {};

TEST_F(RegistryFileTest, RewriteChangesOnlyTheValueWritten) {
    WriteText(store_, kFixture);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        EXPECT_EQ(reg.ReadString("TgtFName"), "/home/u/a\\b \"c\"\nd");
        EXPECT_THROW(reg.ReadString("Icon"), ERegistryException);
        reg.WriteString("beginaddr", "1f");
    }
    std::string expected = kFixture;
    expected.replace(expected.find("\"BeginAddr\"=\"0\""), 15, "\"BeginAddr\"=\"1f\"");
    EXPECT_EQ(ReadText(store_), expected);
    {
        TRegistry reg;  // writing the same again leaves the text as it is
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        reg.WriteString("BeginAddr", "1f");
    }
    EXPECT_EQ(ReadText(store_), expected);
}

TEST_F(RegistryFileTest, FolderIsCreatedOnFirstWrite) {
    UseStore(dir_ + "/a/b/registry.reg");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
    }
    EXPECT_EQ(ListFolder(dir_ + "/a/b"),
              (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryFileTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[A]\nnot a value\n";
    WriteText(store_, damaged);
    testing::internal::CaptureStderr();
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey("\\A", false));
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("TgtFName", "new");
    }
    std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> names = ListFolder(dir_);
    ASSERT_EQ(names.size(), 3u);
    const std::string& aside = names[1];
    EXPECT_EQ(aside.rfind("registry.reg.corrupt-", 0), 0u) << aside;
    EXPECT_EQ(ReadText(dir_ + "/" + aside), damaged);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(dir_ + "/" + aside), std::string::npos) << err;
    EXPECT_NE(ReadText(store_).find("\"TgtFName\"=\"new\""), std::string::npos);

    // Damaged by someone else while an object had the key open: found when it
    // writes, set aside as well, and the object's changes still stored.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    reg.WriteString("BeginAddr", "10");
    WriteText(store_, damaged + "[B]\n");
    testing::internal::CaptureStderr();
    reg.CloseKey();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ListFolder(dir_).size(), 4u);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("BeginAddr"), "10");
    EXPECT_FALSE(reg.ValueExists("TgtFName"));
}

TEST_F(RegistryFileTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    const std::string damaged = "Windows Registry Editor Version 5.00\n\njunk\n";
    WriteText(store_, damaged);
    std::filesystem::create_directory(store_ + ".lock");  // no lock, so no rename either
    testing::internal::CaptureStderr();
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(kKey, false));
        EXPECT_FALSE(reg.OpenKey(kKey, true));
        EXPECT_TRUE(reg.OpenKey("\\", false));  // the empty store still reads
        EXPECT_FALSE(reg.ValueExists("x"));
        EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ReadText(store_), damaged);
}

// Root passes permission checks, so the store is made unreachable by what
// stands in its way.
TEST_F(RegistryFileTest, UnreachableStoreFailsEveryOperation) {
    WriteText(dir_ + "/file", "x");
    std::filesystem::create_directory(dir_ + "/folder");
    for (const std::string& path : {dir_ + "/file/registry.reg", dir_ + "/folder"}) {
        UseStore(path);
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(kKey, true)) << path;
        EXPECT_FALSE(reg.OpenKey(kKey, false)) << path;
        EXPECT_FALSE(reg.DeleteKey(kKey)) << path;
        EXPECT_THROW(reg.WriteString("TgtFName", "x"), ERegistryException) << path;
        EXPECT_THROW(reg.ReadInteger("Endian"), ERegistryException) << path;
        reg.CloseKey();
    }
    EXPECT_EQ(ReadText(dir_ + "/file"), "x");
}

TEST_F(RegistryFileTest, StoreThatCannotBeWrittenStillReads) {
    WriteText(store_, kFixture);
    std::filesystem::create_directory(store_ + ".lock");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger("Endian"), 1);
    EXPECT_THROW(reg.WriteString("TgtFName", "x"), ERegistryException);
    EXPECT_THROW(reg.WriteInteger("Endian", 0), ERegistryException);
    EXPECT_FALSE(reg.DeleteKey("TgtFNameHistory"));
    EXPECT_FALSE(reg.OpenKey("New", true));
    EXPECT_EQ(reg.ReadInteger("Endian"), 1);  // the failed writes changed nothing
    reg.CloseKey();
    EXPECT_EQ(ReadText(store_), kFixture);
}

TEST_F(RegistryFileTest, FailureFoundAtCloseIsReportedAndTheOldFileStays) {
    WriteText(store_, kFixture);
    std::filesystem::create_directory(store_ + ".tmp");  // the save cannot make its temp file
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    reg.WriteString("TgtFName", "lost");
    testing::internal::CaptureStderr();
    reg.CloseKey();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("not saved"), std::string::npos) << err;
    EXPECT_EQ(ReadText(store_), kFixture);
    const std::vector<TStoreNotice> notices = TakeStoreNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Kind, TStoreNotice::EKind::CannotSave);
    EXPECT_NE(notices[0].Detail.find(store_), std::string::npos) << notices[0].Detail;
}

// Runs body in a child process; returns its exit status (0 when it returned true).
template <typename Body>
pid_t Spawn(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        _exit(ok ? 0 : 1);
    }
    return pid;
}

bool ExitedCleanly(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kEach = 100;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = Spawn([c] {
            for (int i = 0; i < kEach; ++i) {
                TRegistry reg;
                if (!reg.OpenKey(kKey, true)) {
                    return false;
                }
                reg.WriteInteger("p" + std::to_string(c) + "-" + std::to_string(i), i);
            }
            return true;
        });
        ASSERT_GT(children[c], 0);
    }
    for (pid_t pid : children) {
        EXPECT_TRUE(ExitedCleanly(pid));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kEach; ++i) {
            std::string name = "p" + std::to_string(c) + "-" + std::to_string(i);
            ASSERT_TRUE(reg.ValueExists(name)) << name;
            EXPECT_EQ(reg.ReadInteger(name), i);
        }
    }
}

// A writer that saves again and again and takes the lock back the moment it
// lets go, for longer than a lock held by a hung program is waited for: a save
// that waits meanwhile is kept, and so is each of the writer's.
TEST_F(RegistryFileTest, AWriterTakingTheLockBackAtOnceStarvesNoOtherSave) {
    constexpr int kTurns = 100;  // of 40 ms each, 4 s in all
    pid_t busy = Spawn([this] {
        const int fd = open((store_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        for (int turn = 1; turn <= kTurns; ++turn) {
            if (fd < 0 || flock(fd, LOCK_EX) != 0) {
                return false;
            }
            regfile::ParseResult parsed = regfile::Parse(regstorage::ReadStore(store_).text);
            regtree::SetValue(parsed.document, {"Software", "ORVELT", "Kestrum"},
                              {"Turn", regfile::ValueKind::Dword, "", std::uint32_t(turn)});
            std::string error;
            if (!parsed.ok ||
                !regstorage::ReplaceStore(store_, regfile::Write(parsed.document), error)) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            flock(fd, LOCK_UN);
        }
        return true;
    });
    ASSERT_GT(busy, 0);
    while (regstorage::ReadStore(store_).status != regstorage::ReadStatus::Ok) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("Mine", "kept");
    }
    EXPECT_TRUE(ExitedCleanly(busy));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_TRUE(reg.ValueExists("Mine") && reg.ReadString("Mine") == "kept");
    EXPECT_EQ(reg.ReadInteger("Turn"), kTurns);
}

TEST_F(RegistryFileTest, ReadersNeverSeeAHalfWrittenFile) {
    const std::string big(200000, 'x');  // large enough to take several writes
    pid_t writer = Spawn([&big] {
        for (int i = 0; i < 50; ++i) {
            TRegistry reg;
            if (!reg.OpenKey(kKey, true)) {
                return false;
            }
            reg.WriteString("Big", big + std::to_string(i));
        }
        return true;
    });
    ASSERT_GT(writer, 0);
    int reads = 0;
    int status = 0;
    while (waitpid(writer, &status, WNOHANG) == 0) {
        regstorage::ReadResult read = regstorage::ReadStore(store_);
        if (read.status == regstorage::ReadStatus::Ok) {
            ++reads;
            regfile::ParseResult parsed = regfile::Parse(read.text);
            ASSERT_TRUE(parsed.ok && !parsed.document.keys.empty()) << "read " << reads;
        }
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ListFolder(dir_), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryFileTest, StoreLocationFromTheEnvironment) {
    const char* names[] = {"KESTRUM_REGISTRY", "XDG_CONFIG_HOME", "HOME"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
    }
    struct Case {
        const char* env[3];  // nullptr: unset
        std::string expected;
    };
    const Case cases[] = {
        {{"/p/r.reg", "/x", "/h"}, "/p/r.reg"},
        {{"", "/x", "/h"}, "/x/kestrum/registry.reg"},
        {{nullptr, "", "/h"}, "/h/.config/kestrum/registry.reg"},
        {{nullptr, nullptr, "/h"}, "/h/.config/kestrum/registry.reg"},
        {{nullptr, "relative", "/h"}, "/h/.config/kestrum/registry.reg"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            c.env[i] ? setenv(names[i], c.env[i], 1) : unsetenv(names[i]);
        }
        EXPECT_EQ(regstorage::StorePath(), c.expected);
    }
    // A link is followed, so that a save replaces the file it points to.
    WriteText(dir_ + "/target.reg", "");
    std::filesystem::create_symlink(dir_ + "/target.reg", dir_ + "/link.reg");
    setenv("KESTRUM_REGISTRY", (dir_ + "/link.reg").c_str(), 1);
    EXPECT_EQ(regstorage::StorePath(), std::filesystem::canonical(dir_ + "/target.reg").string());

    for (int i = 0; i < 3; ++i) {
        had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace kestrum
