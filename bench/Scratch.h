// The files a bench makes to time its runs on, removed when the bench ends,
// also on an early return and when it fails partway (Die).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrum::bench {

// The scratch files and folders there are now: Die ends the program with
// std::exit, which runs no destructor of main's, so it removes them itself.
inline std::vector<std::filesystem::path>& LiveScratch() {
    static std::vector<std::filesystem::path> paths;
    return paths;
}

inline void RemoveScratch(std::filesystem::path path) {
    std::vector<std::filesystem::path>& live = LiveScratch();
    live.erase(std::remove(live.begin(), live.end(), path), live.end());
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Tells why the bench fails, removes its scratch files and ends it.
[[noreturn]] inline void Die(const char* bench, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", bench, text.c_str());
    while (!LiveScratch().empty()) {
        RemoveScratch(LiveScratch().back());
    }
    std::exit(1);
}

struct TScratchFile {
    explicit TScratchFile(std::string name) : path(std::move(name)) {
        LiveScratch().emplace_back(path);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    ~TScratchFile() { RemoveScratch(path); }
    std::string path;
};

// A folder of its own in the temporary folder, named after the bench and
// this process, removed with all it holds.
struct TScratchDir {
    std::filesystem::path dir;
    explicit TScratchDir(const std::string& bench)
        : dir(std::filesystem::temp_directory_path() / (bench + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directory(dir);
        LiveScratch().push_back(dir);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    ~TScratchDir() { RemoveScratch(dir); }
};

// Waits until the files' change times are a few seconds old: within three
// seconds of a change, a file's times may stay as they were through another
// one, so kestrum-sum watches such a file while it reads it, and that watch
// takes the kernel milliseconds to end, which a bench of the reading itself
// would time as well.
inline void WaitUntilChangesAreOld(const std::vector<std::string>& paths) {
    const auto now = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    for (;;) {
        double newest = 0;
        for (const std::string& path : paths) {
            struct stat info {};
            if (::stat(path.c_str(), &info) == 0) {
                newest = std::max(newest, info.st_ctim.tv_sec + info.st_ctim.tv_nsec / 1e9);
            }
        }
        if (now() - newest >= 3.5) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace kestrum::bench
