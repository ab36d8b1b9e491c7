// kestrum-sum in a run long enough to watch and to stop: 2 GiB of
// /dev/urandom take seconds to read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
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

const std::vector<std::string> kLongRun = {"/dev/urandom", "0", "7FFFFFFF"};

class InterruptTest : public ::testing::Test {
protected:
    // Starts kestrum-sum with standard error to errFd and standard output to
    // outFd (each a file, when -1), and SIGPIPE as the system sets it.
    void Start(std::vector<std::string> args, int errFd = -1, int outFd = -1) {
        std::string program = KESTRUM_SUM_PATH;
        std::vector<char*> argv{program.data()};
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (outFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, dir_.Path("stdout").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        if (errFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, errFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, dir_.Path("stderr").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ),
                  0);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    // True once the program holds the file open, so that its run has begun.
    bool HoldsOpen(const std::string& path) const {
        std::error_code error;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
            if (std::filesystem::read_symlink(fd.path(), error) == path) {
                return true;
            }
        }
        return false;
    }

    // True while the program has not ended (it is not reaped here).
    bool Running() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // Waits for the program to end; its exit code, or -1 when a signal ended it.
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(dir_.Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    test::TempDir dir_;
    pid_t pid_ = -1;
};

TEST_F(InterruptTest, CtrlCEndsTheRunWithExitCode130AndNothingOnStandardOutput) {
    Start(kLongRun);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!HoldsOpen("/dev/urandom") && Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    if (!HoldsOpen("/dev/urandom")) {
        GTEST_SKIP() << "the run ended before it could be interrupted";
    }
    ASSERT_EQ(::kill(pid_, SIGINT), 0);
    EXPECT_EQ(Wait(), 130);
    EXPECT_EQ(Read("stdout"), "");
    EXPECT_EQ(Read("stderr"), "");
}

// On a terminal, --progress draws one line that rewrites itself and is blanked
// out again when the run ends, here by Ctrl+C.
TEST_F(InterruptTest, ProgressMeterOnATerminalIsErasedAtTheEnd) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // On one processor the program reads on one thread, so that the run lasts
    // until its meter shows also on a fast, quiet machine.
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    Start({"--progress", kLongRun[0], kLongRun[1], kLongRun[2]}, terminal);
    ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
    ::close(terminal);

    // Reads what the program wrote to the terminal, until it contains the
    // text or nothing more comes.
    std::string shown;
    const auto readUntil = [&](const std::string& text) {
        char buffer[4096];
        pollfd wait{master, POLLIN, 0};
        while (shown.find(text) == std::string::npos && ::poll(&wait, 1, 20000) > 0) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) {
                break;  // the program closed the terminal
            }
            shown.append(buffer, static_cast<std::size_t>(got));
        }
    };
    readUntil("%");
    // A program that has just ended may not have been reaped yet: nothing on
    // the terminal also means that the run ended before its meter showed.
    if (shown.find('%') == std::string::npos || !Running()) {
        ::close(master);
        GTEST_SKIP() << "the run ended before its meter could be seen";
    }
    ASSERT_EQ(::kill(pid_, SIGINT), 0);
    EXPECT_EQ(Wait(), 130);
    readUntil("\n");  // nothing more comes: the program has ended
    ::close(master);

    EXPECT_EQ(shown.rfind("\rkestrum-sum: ", 0), 0u) << shown;
    EXPECT_NE(shown.find(" MiB of 2048.0 MiB)"), std::string::npos) << shown;
    const std::size_t lastLine = shown.find_last_of('\r', shown.size() - 2);
    ASSERT_NE(lastLine, std::string::npos);
    EXPECT_EQ(shown.substr(lastLine + 1), std::string(shown.size() - lastLine - 2, ' ') + "\r")
        << "the meter is blanked out";
    EXPECT_EQ(Read("stdout"), "");
}

// A reader that has gone before the output is written (kestrum-sum … | true):
// the program says that it could not write and exits 1, as on a full disk,
// instead of ending unheard by SIGPIPE.
TEST_F(InterruptTest, ClosedPipeOnStandardOutputFailsWithExitCodeOne) {
    const std::string file = dir_.Write("data.bin", {0x00, 0x01, 0x00, 0x02});
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{file, "0", "3"}, "kestrum-sum: cannot write the result\n"},
        {{"--help"}, "kestrum-sum: cannot write the usage\n"},
        {{"--version"}, "kestrum-sum: cannot write the version\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        Start(c.args, -1, ends[1]);
        ::close(ends[1]);
        EXPECT_EQ(Wait(), 1);
        EXPECT_EQ(Read("stderr"), c.err);
    }
}

}  // namespace
}  // namespace kestrum
