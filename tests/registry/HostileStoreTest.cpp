// Files in the store's place that are not a plain, writable store of its own:
// each is read as far as it can be, never harmed, and its user is told why
// the settings will not be kept (on stderr and in a notice for the window). Also a planted
// temporary file and a lock that another program does not let go of.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "RegistryTestSupport.h"
#include "platform/Registry.h"

namespace kestrum {
namespace {

using test::ListFolder;
using test::ReadText;
using test::StoreTest;
using test::WriteText;

const char kKey[] = "\\Software\\ORVELT\\Kestrum";
const std::string kStore =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
    "\"TgtFName\"=\"old\"\n\n";
const std::string kDamaged = "Windows Registry Editor Version 5.00\n\n[A]\nnot a value\n";

// Each entry of a folder as type, mode and content (or link target), so that
// any change to any of them shows.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    for (const std::string& name : ListFolder(dir)) {
        const std::string path = dir + "/" + name;
        struct stat st {};
        lstat(path.c_str(), &st);
        std::string what = std::to_string(st.st_mode & 07777) + " ";
        if (S_ISLNK(st.st_mode)) {
            what += "link " + std::filesystem::read_symlink(path).string();
        } else if (S_ISREG(st.st_mode)) {
            what += "file " + ReadText(path);
        } else {
            what += S_ISDIR(st.st_mode) ? "folder" : "special";
        }
        entries[name] = what;
    }
    return entries;
}

// What a window does with the store in one run: read the file name, then
// store a new one. Returns what a later object reads back.
std::string ReadThenWrite() {
    {
        TRegistry reg;
        if (reg.OpenKey(kKey, true)) {
            reg.ReadString("TgtFName");
            try {
                reg.WriteString("TgtFName", "new");
            } catch (const ERegistryException&) {
            }
        }
    }
    TRegistry reg;
    return reg.OpenKey(kKey, false) ? reg.ReadString("TgtFName") : "(no key)";
}

class HostileStoreTest : public StoreTest {};

TEST_F(HostileStoreTest, FilesInTheStoresPlace) {
    using Make = std::function<void(const std::string& dir)>;
    auto link = [](const std::string& target) {
        return [target](const std::string& dir) {
            std::filesystem::create_symlink(target, dir + "/registry.reg");
        };
    };
    auto file = [](const std::string& name, const std::string& text, mode_t mode) {
        return [=](const std::string& dir) {
            WriteText(dir + "/" + name, text);
            chmod((dir + "/" + name).c_str(), mode);
        };
    };
    auto both = [](Make a, Make b) {
        return [=](const std::string& dir) {
            a(dir);
            b(dir);
        };
    };
    using Kind = TStoreNotice::EKind;
    struct Case {
        const char* what;
        Make make;
        const char* readBack;  // after the run's write
        const char* told;      // on standard error and in a CannotSave notice
        std::optional<Kind> notice;
    };
    const Case cases[] = {
        {"link to a store", both(file("real.reg", kStore, 0644), link("real.reg")), "new", "",
         std::nullopt},
        {"dangling link", link("gone.reg"), "(no key)", "a link to gone.reg, which does not exist",
         Kind::CannotSave},
        {"link to a foreign file", both(file("bashrc", "export A=1\n", 0644), link("bashrc")),
         "(no key)", "is not a settings file; it was left as it is", Kind::CannotSave},
        {"FIFO", [](const std::string& dir) { mkfifo((dir + "/registry.reg").c_str(), 0600); },
         "(no key)", "not a regular file", Kind::CannotSave},
        {"folder",
         [](const std::string& dir) { std::filesystem::create_directory(dir + "/registry.reg"); },
         "(no key)", "Is a directory", Kind::CannotSave},
        {"write-protected file", file("registry.reg", kStore, 0444), "old", "is write-protected",
         Kind::CannotSave},
        {"write-protected folder",
         [](const std::string& dir) {
             WriteText(dir + "/registry.reg", kStore);
             chmod(dir.c_str(), 0555);
         },
         "old", "the folder is write-protected", Kind::CannotSave},
        {"oversized", file("registry.reg", kStore + std::string(5 << 20, '\n'), 0644), "(no key)",
         "too large for a settings file", Kind::CannotSave},
        {"damaged and write-protected", file("registry.reg", kDamaged, 0444), "(no key)",
         "is damaged (line 4: bad value) and write-protected", Kind::CannotSave},
        {"damaged", file("registry.reg", kDamaged, 0644), "new", "it was moved to", Kind::SetAside},
    };
    std::string setAsideTo;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = dir_ + "/" + std::to_string(++n);
        std::filesystem::create_directory(dir);
        c.make(dir);
        UseStore(dir + "/registry.reg");
        const auto before = Snapshot(dir);

        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadThenWrite(), c.readBack);
        const std::string err = testing::internal::GetCapturedStderr();
        chmod(dir.c_str(), 0755);

        if (*c.told == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.told), std::string::npos) << err;
        }
        const std::vector<TStoreNotice> notices = TakeStoreNotices();
        if (!c.notice) {
            EXPECT_TRUE(notices.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].Kind, *c.notice);
            if (*c.notice == Kind::CannotSave) {
                EXPECT_NE(notices[0].Detail.find(c.told), std::string::npos) << notices[0].Detail;
            } else {
                setAsideTo = notices[0].Detail;
            }
        }
        if (c.readBack != std::string("new")) {
            EXPECT_EQ(Snapshot(dir), before) << "nothing made, changed or moved";
        }
    }
    // The link to a store is kept and its target rewritten; the damaged
    // store is moved aside as it was.
    EXPECT_EQ(std::filesystem::read_symlink(dir_ + "/1/registry.reg"), "real.reg");
    EXPECT_NE(ReadText(dir_ + "/1/real.reg").find("\"new\""), std::string::npos);
    const std::vector<std::string> damaged = ListFolder(dir_ + "/10");
    ASSERT_EQ(damaged.size(), 3u);
    EXPECT_EQ(damaged[1].rfind("registry.reg.corrupt-", 0), 0u);
    EXPECT_EQ(ReadText(dir_ + "/10/" + damaged[1]), kDamaged);
    EXPECT_EQ(setAsideTo, dir_ + "/10/" + damaged[1]);
}

// A save finds a temporary file already there: a stale one from a save that
// was killed, or a link planted to another of the user's files.
TEST_F(HostileStoreTest, TemporaryFileInTheWayIsReplacedNotFollowed) {
    struct Case {
        const char* what;
        bool link;
    };
    for (const Case c : {Case{"stale file", false}, Case{"planted link", true}}) {
        SCOPED_TRACE(c.what);
        WriteText(store_, kStore);
        const std::string precious = dir_ + "/precious";
        WriteText(precious, "mine\n");
        chmod(precious.c_str(), 0644);
        if (c.link) {
            std::filesystem::create_symlink(precious, store_ + ".tmp");
        } else {
            WriteText(store_ + ".tmp", "half a save");
        }
        EXPECT_EQ(ReadThenWrite(), "new");
        EXPECT_EQ(ReadText(precious), "mine\n");
        struct stat st {};
        ASSERT_EQ(lstat(store_.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        ASSERT_EQ(stat(precious.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(ListFolder(dir_),
                  (std::vector<std::string>{"precious", "registry.reg", "registry.reg.lock"}));
        std::filesystem::remove(precious);
    }
}

// A lock that another program holds and never releases: the save gives up
// after a few seconds instead of freezing, and the store stays as it was.
TEST_F(HostileStoreTest, LockHeldByAnotherProgramFailsTheSave) {
    WriteText(store_, kStore);
    const int held = open((store_ + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const pid_t child = fork();
    if (child == 0) {
        _exit(ReadThenWrite() == "old" ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t done = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(held);
    EXPECT_EQ(done, child) << "the save still waits for the lock";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadText(store_), kStore);
}

}  // namespace
}  // namespace kestrum
