// Runs the real program on the offscreen platform and ends it with a signal,
// as a logout or `kill` would: it must save the inputs and exit normally.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace kestrum {
namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// Starts the real program on the offscreen platform with its store at store.
pid_t StartProgram(const std::string& store) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("KESTRUM_REGISTRY=" + store);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string program = KESTRUM_PATH;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// Sends the signal and expects a normal end with exit code 0 (killing the
// program if it does not end, so that a hang fails the test).
void ExpectSignalEndsNormally(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended);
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
        const std::string text = ReadAll(store);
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

}  // namespace
}  // namespace kestrum
