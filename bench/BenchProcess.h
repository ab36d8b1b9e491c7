// Whole processes as the benches time them: started with their output thrown
// away and waited for, their wall time and peak memory taken.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace kestrum::bench {

struct TProcessRun {
    bool started = false;
    bool ok = false;  // started, and ended with exit code 0
    double seconds = 0;
    long peakKib = 0;  // the child's peak resident size
};

inline TProcessRun RunQuietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    run.started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    if (run.started) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakKib = usage.ru_maxrss;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The timings of one pair over the rounds: a reference and what is measured
// against it, each round's ratio kept so that its median can be taken.
struct TPair {
    std::vector<double> reference, measured, ratio;
    void Add(double referenceSeconds, double measuredSeconds) {
        reference.push_back(referenceSeconds);
        measured.push_back(measuredSeconds);
        ratio.push_back(measuredSeconds / referenceSeconds);
    }
};

}  // namespace kestrum::bench
