// Files in the store's place that are not a plain, writable store of its own:
// each is read as far as it can be, never harmed, and its user is told why
// the settings will not be kept (on stderr and in a notice for the window, in
// Japanese). Also a planted temporary file, a lock that another program does
// not let go of, and a store that another account left in the user's folder.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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
using test::Utf16;
using test::WriteText;

const char kKey[] = "\\Software\\ORVELT\\Kestrum";
// As an earlier version wrote it, and as this one does (with the mark).
const std::string kStore =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
    "\"TgtFName\"=\"old\"\n\n";
const std::string kOwnStore =
    "Windows Registry Editor Version 5.00\n; Kestrum settings, rewritten whole at each save\n\n"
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
    auto linkTo = [=](const std::string& text) {
        return both(file("other.reg", text, 0644), link("other.reg"));
    };
    using Kind = TStoreNotice::EKind;
    struct Case {
        const char* what;
        Make make;
        const char* readBack;  // after the run's write
        // On standard error and in a CannotSave notice; {dir} stands for the
        // case's folder.
        std::string told;
        std::optional<Kind> notice;
    };
    const std::string notOurs =
        "設定ファイルのリンク先 {dir}/other.reg はこのプログラムが書いたファイルではないため、"
        "読むだけで書き換えません。";
    const std::string exportHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
    const Case cases[] = {
        {"link to a store of its own", linkTo(kOwnStore), "new", "", std::nullopt},
        // Every export of the registry editor begins with the store's header:
        // behind a link each is read, but never rewritten, renamed or locked.
        {"link to a store an earlier version wrote", linkTo(kStore), "old", notOurs,
         Kind::CannotSave},
        {"link to an export with CRLF, a comment and other keys",
         linkTo(exportHeader + "; note\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                               "\"Keep\"=\"1\"\r\n"),
         "(no key)", notOurs, Kind::CannotSave},
        {"link to an export of the program's own key",
         linkTo(exportHeader + "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\r\n"
                               "\"TgtFName\"=\"old\"\r\n\r\n"),
         "old", notOurs, Kind::CannotSave},
        {"link to an export in UTF-16",
         linkTo(Utf16(u"Windows Registry Editor Version 5.00\r\n\r\n"
                      u"[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\r\n"
                      u"\"TgtFName\"=\"old\"\r\n\r\n")),
         "old", notOurs, Kind::CannotSave},
        {"link to a merge file",
         linkTo(exportHeader + "[-HKEY_CURRENT_USER\\Software\\Old]\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Gone\"=-\r\n"),
         "(no key)", notOurs, Kind::CannotSave},
        {"dangling link", link("gone.reg"), "(no key)",
         "設定ファイル {dir}/registry.reg は gone.reg へのリンクですが、そのファイルはありません。",
         Kind::CannotSave},
        {"link to itself", link("registry.reg"), "(no key)",
         "設定ファイル {dir}/registry.reg のリンクは循環していて、どのファイルにも行き着きません。",
         Kind::CannotSave},
        {"link to a foreign file", both(file("bashrc", "export A=1\n", 0644), link("bashrc")),
         "(no key)", "{dir}/bashrc は設定ファイルではないため、そのままにしてあります。",
         Kind::CannotSave},
        {"FIFO", [](const std::string& dir) { mkfifo((dir + "/registry.reg").c_str(), 0600); },
         "(no key)", "設定ファイルの場所 {dir}/registry.reg は普通のファイルではありません。",
         Kind::CannotSave},
        {"folder",
         [](const std::string& dir) { std::filesystem::create_directory(dir + "/registry.reg"); },
         "(no key)", "設定ファイルの場所 {dir}/registry.reg はフォルダーです。", Kind::CannotSave},
        {"write-protected file", file("registry.reg", kStore, 0444), "old",
         "設定ファイル {dir}/registry.reg は書き込み禁止です。", Kind::CannotSave},
        {"write-protected folder",
         [](const std::string& dir) {
             WriteText(dir + "/registry.reg", kStore);
             chmod(dir.c_str(), 0555);
         },
         "old", "設定フォルダー {dir} は書き込み禁止です。", Kind::CannotSave},
        {"oversized", file("registry.reg", kStore + std::string(5 << 20, '\n'), 0644), "(no key)",
         "設定ファイル {dir}/registry.reg は 4 MiB "
         "を超えていて、設定ファイルとしては大きすぎます。",
         Kind::CannotSave},
        {"damaged and write-protected", file("registry.reg", kDamaged, 0444), "(no key)",
         "設定ファイル {dir}/registry.reg は壊れています（4 行目: 値が正しくありません）。"
         "設定ファイル {dir}/registry.reg は書き込み禁止です。",
         Kind::CannotSave},
        {"damaged", file("registry.reg", kDamaged, 0644), "new", "に移しました。", Kind::SetAside},
    };
    std::string setAsideTo;
    std::string damagedDir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = dir_ + "/" + std::to_string(++n);
        std::filesystem::create_directory(dir);
        c.make(dir);
        UseStore(dir + "/registry.reg");
        const auto before = Snapshot(dir);
        std::string told = c.told;
        for (std::size_t at; (at = told.find("{dir}")) != std::string::npos;) {
            told.replace(at, 5, dir);
        }

        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadThenWrite(), c.readBack);
        const std::string err = testing::internal::GetCapturedStderr();
        chmod(dir.c_str(), 0755);

        if (told.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(told), std::string::npos) << err;
            // In the language of the window, up to the system's own wording.
            EXPECT_EQ(err.rfind("kestrum: 設定", 0), 0u) << err;
        }
        const std::vector<TStoreNotice> notices = TakeStoreNotices();
        if (!c.notice) {
            EXPECT_TRUE(notices.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].Kind, *c.notice);
            if (*c.notice == Kind::CannotSave) {
                EXPECT_EQ(notices[0].Detail, told);
            } else {
                setAsideTo = notices[0].Detail;
                damagedDir = dir;
            }
        }
        if (c.readBack != std::string("new")) {
            EXPECT_EQ(Snapshot(dir), before) << "nothing made, changed or moved";
        }
    }
    // The link to a store is kept and its target rewritten; the damaged
    // store is moved aside as it was.
    EXPECT_EQ(std::filesystem::read_symlink(dir_ + "/1/registry.reg"), "other.reg");
    EXPECT_NE(ReadText(dir_ + "/1/other.reg").find("\"new\""), std::string::npos);
    const std::vector<std::string> damaged = ListFolder(damagedDir);
    ASSERT_EQ(damaged.size(), 3u);
    EXPECT_EQ(damaged[1].rfind("registry.reg.corrupt-", 0), 0u);
    EXPECT_EQ(ReadText(damagedDir + "/" + damaged[1]), kDamaged);
    EXPECT_EQ(setAsideTo, damagedDir + "/" + damaged[1]);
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
// after three seconds instead of freezing, and the store stays as it was.
TEST_F(HostileStoreTest, LockHeldByAnotherProgramFailsTheSave) {
    WriteText(store_, kStore);
    const int held = open((store_ + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        _exit(ReadThenWrite() == "old" ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t done = 0;
    // Well before the half minute that a busy store is waited for.
    const auto giveUp = start + std::chrono::seconds(10);
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    close(held);
    EXPECT_EQ(done, child) << "the save still waits for the lock";
    EXPECT_GE(waited, std::chrono::seconds(3));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadText(store_), kStore);
}

// A run as root (sudo keeps HOME) leaves its store, lock and temporary file
// in the user's own folder. The user can replace them all, so the store is
// not write-protected for the user's next run, which saves as usual; only a
// mode that grants write access to nobody keeps it as it is. Run as root,
// with the user's run in a child that takes another account.
TEST_F(HostileStoreTest, StoreLeftByAnotherAccountInTheUsersFolderIsReplaced) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to act as two accounts";
    }
    constexpr uid_t kUser = 65534;  // nobody
    constexpr gid_t kGroup = 65534;
    chmod(dir_.c_str(), 0711);
    struct Case {
        const char* what;
        mode_t mode;  // of root's store
        uid_t folderOwner;
        const char* readBack;
        const char* told;  // in the notice, when not replaced
    };
    int n = 0;
    for (const Case& c :
         {Case{"root's store", 0644, kUser, "new", ""},
          Case{"root's store, writable by nobody", 0444, kUser, "old", "は書き込み禁止です。"},
          Case{"root's store in root's folder", 0644, 0, "old",
               "はほかのアカウントのもので、そのアカウントのフォルダーにある"}}) {
        SCOPED_TRACE(c.what);
        const std::string home = dir_ + "/home" + std::to_string(++n);
        std::filesystem::create_directory(home);
        chmod(home.c_str(), 0755);
        ASSERT_EQ(chown(home.c_str(), c.folderOwner, kGroup), 0);
        UseStore(home + "/registry.reg");
        for (const char* name : {"/registry.reg", "/registry.reg.lock", "/registry.reg.tmp"}) {
            WriteText(home + name, name == std::string("/registry.reg") ? kStore : "");
            chmod((home + name).c_str(), 0600);
        }
        chmod(store_.c_str(), c.mode);

        const pid_t child = fork();
        if (child == 0) {
            const bool dropped =
                setgroups(0, nullptr) == 0 && setgid(kGroup) == 0 && setuid(kUser) == 0;
            std::fclose(stderr);
            if (!dropped || ReadThenWrite() != c.readBack) {
                _exit(1);
            }
            const std::vector<TStoreNotice> notices = TakeStoreNotices();
            _exit(*c.told == '\0'
                      ? !notices.empty()
                      : notices.size() != 1 || notices[0].Detail.find(c.told) == std::string::npos);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        struct stat st {};
        ASSERT_EQ(stat(store_.c_str(), &st), 0);
        const bool replaced = *c.told == '\0';
        EXPECT_EQ(st.st_uid, replaced ? kUser : 0u);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "the store's mode is kept";
        EXPECT_EQ(ReadText(store_).find("\"new\"") != std::string::npos, replaced);
    }
}

}  // namespace
}  // namespace kestrum
