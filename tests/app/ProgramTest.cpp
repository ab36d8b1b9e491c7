// Runs the real program on the offscreen platform and ends it with a signal,
// as a logout or `kill` would: it must save the inputs and exit normally.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/TextFile.h"

extern char** environ;

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// Waits for a condition, giving up after a generous bound so that a fault
// fails the test instead of hanging it.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 600; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Starts the real program with these arguments, on the offscreen platform
// with its store at store, or with no display at all when store is empty;
// its standard output goes to outPath when one is given.
pid_t StartProgram(const std::string& store, std::vector<std::string> args = {},
                   const std::string& outPath = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("QT_QPA_PLATFORM=")) {
            env.emplace_back(entry);
        }
    }
    if (!store.empty()) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("KESTRUM_REGISTRY=" + store);
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    args.insert(args.begin(), KESTRUM_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// Waits for the program's end into status; kills and reaps it if it does not
// end, so that a hang fails the test. Whether it ended by itself.
bool WaitOrKill(pid_t pid, int& status) {
    status = 0;
    if (WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        return true;
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// Waits for the program's end; its exit code, or -1.
int ExitCode(pid_t pid) {
    int status = 0;
    if (!WaitOrKill(pid, status)) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends the signal and expects a normal end with exit code 0.
void ExpectSignalEndsNormally(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    ASSERT_TRUE(WaitOrKill(pid, status));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramTest, ATerminationSignalSavesTheInputsAndEndsNormally) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const test::TempDir dir;
        const std::string store = dir.Path("store.reg");
        const pid_t pid = StartProgram(store);
        ASSERT_GT(pid, 0);
        // Showing the window loads the settings, which creates their key.
        const bool shown = WaitFor([&] { return std::filesystem::exists(store); });
        EXPECT_TRUE(shown);
        ExpectSignalEndsNormally(pid, signal);

        // The design values of the first run, all six stored at the end.
        const std::string text = test::ReadText(store);
        for (const char* value :
             {"\"TgtFName\"=\"\"", "\"Endian\"=dword:00000000", "\"Unit\"=dword:00000000",
              "\"Sign\"=dword:00000000", "\"BeginAddr\"=\"0\"", "\"EndAddr\"=\"0\""}) {
            EXPECT_NE(text.find(value), std::string::npos) << value << " in\n" << text;
        }
    }
}

// A save that fails while the system ends the program is told on standard
// error: a box would wait for an answer that never comes and hold up the end.
TEST(ProgramTest, ASaveThatFailsAtATerminationSignalDoesNotHoldUpTheEnd) {
    const test::TempDir dir;
    const std::string store = dir.Path("store.reg");
    const pid_t pid = StartProgram(store);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(store); }));
    // Write-protected from now on: the save at the end fails, for the first time.
    std::filesystem::permissions(store, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    ExpectSignalEndsNormally(pid, SIGTERM);
}

// --help and --version answer on standard output and open no window, so they
// work with no display (over ssh, in a script).
TEST(ProgramTest, HelpAndVersionAnswerWithoutADisplayAndABadOptionIsAUsageError) {
    const test::TempDir dir;
    const std::string out = dir.Path("out");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string starts;
    };
    const Case cases[] = {
        {{"--version"}, 0, "kestrum "},
        {{"--help"}, 0, "usage: kestrum [FILE]"},
        {{"-h"}, 0, "usage: kestrum [FILE]"},
        {{"--bogus"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const pid_t pid = StartProgram("", c.args, out);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ExitCode(pid), c.code);
        EXPECT_TRUE(test::ReadText(out).starts_with(c.starts)) << test::ReadText(out);
    }
}

// The process ends soon after its window has gone, the inputs saved first:
// a restart, or a session that logs out, need not wait for it. A bound, not
// a benchmark: a second is several times what the end takes here.
TEST(ProgramTest, TheProcessEndsSoonAfterTheWindowHasGone) {
    const test::TempDir dir;
    const std::string store = dir.Path("store.reg");
    const std::string file = dir.Path("opened.bin");
    std::ofstream(file) << "data";
    const pid_t pid = StartProgram(store, {file});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(store); }));
    const auto asked = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    // Saved first: the file of the command line is the stored one now.
    EXPECT_NE(test::ReadText(store).find("\"TgtFName\"=\"" + file + "\""), std::string::npos)
        << test::ReadText(store);
}

}  // namespace
}  // namespace kestrum
