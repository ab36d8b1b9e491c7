// The files a bench makes to time its runs on, removed when the bench ends,
// also on an early return.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestrum::bench {

struct TScratchFile {
    std::string path;
    ~TScratchFile() {
        if (!path.empty()) {
            std::remove(path.c_str());
        }
    }
};

// A folder of its own in the temporary folder, named after the bench and
// this process, removed with all it holds.
struct TScratchDir {
    std::filesystem::path dir;
    explicit TScratchDir(const std::string& bench)
        : dir(std::filesystem::temp_directory_path() / (bench + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directory(dir);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    ~TScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

}  // namespace kestrum::bench
