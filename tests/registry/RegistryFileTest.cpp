// The store file on disk: its exact text, damaged and unreachable files,
// failures found late, and several writers at once.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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
    "; Kestrum settings, rewritten whole at each save\n"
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

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Sets the process's umask for one scope: the old one comes back also when an
// assertion leaves the test early, so that later tests make files as before.
class TUmaskScope {
public:
    explicit TUmaskScope(mode_t mask) : old_(umask(mask)) {}
    ~TUmaskScope() { umask(old_); }
    TUmaskScope(const TUmaskScope&) = delete;
    TUmaskScope& operator=(const TUmaskScope&) = delete;

private:
    mode_t old_;
};

// New folders are private to the user; a new store is made as the user makes
// files, and a save keeps the mode that the store has.
TEST_F(RegistryFileTest, FoldersArePrivateAndASaveKeepsTheStoresMode) {
    const TUmaskScope mask(022);
    UseStore(dir_ + "/a/b/registry.reg");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
    }
    EXPECT_EQ(ListFolder(dir_ + "/a/b"),
              (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    EXPECT_EQ(ModeOf(dir_ + "/a"), 0700u);
    EXPECT_EQ(ModeOf(dir_ + "/a/b"), 0700u);
    EXPECT_EQ(ModeOf(store_), 0644u);
    for (const mode_t mode : {0600u, 0640u}) {
        chmod(store_.c_str(), mode);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kKey, true));
            reg.WriteInteger("Mode", static_cast<std::int32_t>(mode));
        }
        EXPECT_NE(ReadText(store_).find("dword:000001"), std::string::npos);
        EXPECT_EQ(ModeOf(store_), mode);
    }
}

// A file that an earlier version wrote, settings exported on Windows, a file
// saved by an editor that ends lines with CR alone: each is read, and the next
// save writes the program's own form, even when no value changed.
TEST_F(RegistryFileTest, StoresInOtherFormsAreReadAndSavedInTheProgramsOwn) {
    const std::string own = kFixture.substr(0, kFixture.find("\"Endian\""));
    const std::string earlier =
        "Windows Registry Editor Version 5.00\n" + own.substr(own.find("\n\n"));
    std::string crOnly = earlier;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    const std::string exported = test::Utf16(
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\r\n"
        u"\"TgtFName\"=\"/home/u/a\\\\b \\\"c\\\"\\nd\"\r\n\r\n");
    for (const std::string& text : {earlier, crOnly, exported}) {
        SCOPED_TRACE(text.substr(0, 50));
        WriteText(store_, text);
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(kKey, false));
            const std::string name = reg.ReadString("TgtFName");
            EXPECT_EQ(name, "/home/u/a\\b \"c\"\nd");
            reg.WriteString("TgtFName", name);
        }
        EXPECT_EQ(ReadText(store_), own + "\n");
        EXPECT_TRUE(TakeStoreNotices().empty());
    }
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

// A save that fails once the key is closed: the temporary file cannot be
// made, or the store would grow past the size that is ever read back.
TEST_F(RegistryFileTest, FailureFoundAtCloseIsReportedAndTheOldFileStays) {
    // Just below the limit, so that one more long value passes it.
    const std::string nearLimit =
        kFixture + "[HKEY_CURRENT_USER\\Filler]\n\"F\"=\"" +
        std::string(regstorage::kMaxStoreSize - kFixture.size() - 40, 'f') + "\"\n\n";
    struct Case {
        const char* what;
        std::string stored;
        bool tempInTheWay;
        std::string lost;  // the value written
        std::string told;  // {store} stands for the store's name
    };
    const Case cases[] = {
        {"no temporary file", kFixture, true, "lost",
         "一時ファイル {store}.tmp を消せません。\nIs a directory"},
        {"past the size limit", nearLimit, false, std::string(100, 'x'),
         "設定が 4 MiB を超えるため、設定ファイル {store} に保存できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(store_, c.stored);
        ASSERT_LE(c.stored.size(), regstorage::kMaxStoreSize);
        if (c.tempInTheWay) {
            std::filesystem::create_directory(store_ + ".tmp");
        }
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, false));
        reg.WriteString("TgtFName", c.lost);
        testing::internal::CaptureStderr();
        reg.CloseKey();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("kestrum: 設定を保存できませんでした: ", 0), 0u) << err;
        EXPECT_EQ(ReadText(store_), c.stored);
        const std::vector<TStoreNotice> notices = TakeStoreNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].Kind, TStoreNotice::EKind::CannotSave);
        std::string told = c.told;
        told.replace(told.find("{store}"), 7, store_);
        EXPECT_EQ(notices[0].Detail, told);
        ASSERT_TRUE(reg.OpenKey(kKey, false));  // the old store still reads
        EXPECT_EQ(reg.ReadString("TgtFName"), "/home/u/a\\b \"c\"\nd");
        reg.CloseKey();
        std::filesystem::remove_all(store_ + ".tmp");
    }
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

// A writer that saves again and again, for turns of 40 ms each, and takes
// the lock back the moment it lets go (or never lets go in between).
pid_t SpawnBusyWriter(const std::string& store, int turns, bool letGo = true) {
    return Spawn([&store, turns, letGo] {
        const int fd = open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        for (int turn = 1; turn <= turns; ++turn) {
            if (fd < 0 || ((turn == 1 || letGo) && flock(fd, LOCK_EX) != 0)) {
                return false;
            }
            regfile::ParseResult parsed = regfile::Parse(regstorage::ReadStore(store).text);
            regtree::SetValue(parsed.document, {"Software", "ORVELT", "Kestrum"},
                              {"Turn", regfile::ValueKind::Dword, "", std::uint32_t(turn)});
            std::string error;
            if (!parsed.ok ||
                !regstorage::ReplaceStore(store, regfile::Write(parsed.document), error)) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            if (letGo) {
                flock(fd, LOCK_UN);
            }
        }
        return true;
    });
}

void AwaitStore(const std::string& store) {
    while (regstorage::ReadStore(store).status != regstorage::ReadStatus::Ok) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Such a writer, busy for longer than a lock held by a hung program is waited
// for: a save that waits meanwhile is kept, and so is each of the writer's.
TEST_F(RegistryFileTest, AWriterTakingTheLockBackAtOnceStarvesNoOtherSave) {
    constexpr int kTurns = 100;  // 4 s in all
    pid_t busy = SpawnBusyWriter(store_, kTurns);
    ASSERT_GT(busy, 0);
    AwaitStore(store_);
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

// ... but not for ever: past the cap in all, the save gives up even while
// the store keeps changing (the cap is shortened here, the writer is not).
TEST_F(RegistryFileTest, ABusyWriterIsWaitedForUpToTheCap) {
    pid_t busy = SpawnBusyWriter(store_, 100, false);
    ASSERT_GT(busy, 0);
    AwaitStore(store_);
    regstorage::StoreLock lock;
    std::string error;
    ASSERT_TRUE(lock.Open(store_, error)) << error;
    const auto start = std::chrono::steady_clock::now();
    const bool locked = lock.Lock(error, {std::chrono::seconds(3), std::chrono::milliseconds(500)});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(locked);
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, std::chrono::milliseconds(2500)) << "waited for the writer to end";
    EXPECT_EQ(error.rfind("ほかのプログラムがロックファイル " + store_ + ".lock を ", 0), 0u)
        << error;
    kill(busy, SIGKILL);
    waitpid(busy, nullptr, 0);
}

// What the system is asked to do in one save: the temporary file reaches the
// disk before it is renamed over the store, or a crash could leave an empty
// store. Watched from outside, with strace.
TEST_F(RegistryFileTest, TheTemporaryFileIsFlushedBeforeTheRename) {
    if (const char* traced = std::getenv("KESTRUM_TRACED_SAVE")) {
        UseStore(traced);  // the traced run: one save to the store named
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("TgtFName", "traced");
        return;
    }
    WriteText(store_, kFixture);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string log = dir_ + "/trace";
    const std::string filter =
        "--gtest_filter=" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
        "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("KESTRUM_TRACED_SAVE", store_.c_str(), 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak checker cannot run traced
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("strace", "strace", "-f", "-qq", "-y", "-o", log.c_str(), "-e",
               "trace=fsync,fdatasync,rename,renameat,renameat2", self.c_str(), filter.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        GTEST_SKIP() << "strace is not installed";
    }
    const std::string trace = ReadText(log);
    if (trace.find("ptrace") != std::string::npos || trace.empty()) {
        GTEST_SKIP() << "strace cannot trace here: " << trace;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << trace;
    EXPECT_NE(ReadText(store_).find("\"TgtFName\"=\"traced\""), std::string::npos);
    const std::size_t flushedTemp = trace.find("registry.reg.tmp>)");
    const std::size_t renamed = trace.find("registry.reg.tmp\", ");
    ASSERT_NE(renamed, std::string::npos) << trace;
    ASSERT_NE(flushedTemp, std::string::npos) << "the temporary file is never flushed\n" << trace;
    EXPECT_LT(flushedTemp, renamed) << trace;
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
        EXPECT_EQ(regstorage::LocateStore().path, c.expected);
    }
    // A link is followed, so that a save replaces the file it points to.
    WriteText(dir_ + "/target.reg", "");
    std::filesystem::create_symlink(dir_ + "/target.reg", dir_ + "/link.reg");
    setenv("KESTRUM_REGISTRY", (dir_ + "/link.reg").c_str(), 1);
    EXPECT_EQ(regstorage::LocateStore().path,
              std::filesystem::canonical(dir_ + "/target.reg").string());

    for (int i = 0; i < 3; ++i) {
        had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace kestrum
