// Times the summation run against a plain read of the same bytes, for every
// unit size, byte order and sign, on a file already in the page cache.
//
//   kestrum-bench [--size-mib N] [--repeat N]
//
// The file (random bytes, 1 GiB by default) is created in $TMPDIR and removed
// afterwards. Each figure is the best of the rounds (5 by default).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/SumRun.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TOptions {
    long sizeMib = 1024;
    long repeat = 5;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--size-mib" || arg == "--repeat") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || (arg == "--size-mib" && value > 2047) || value > 1000000) {
                return false;
            }
            (arg == "--size-mib" ? options.sizeMib : options.repeat) = value;
        } else {
            return false;
        }
    }
    return true;
}

// Removes the file when the bench ends, also on an early return.
struct TScratchFile {
    std::string path;
    ~TScratchFile() {
        if (!path.empty()) {
            std::remove(path.c_str());
        }
    }
};

bool WriteRandomFile(const std::string& path, std::uint64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> block(kestrum::kSumBlockBytes / 8);
    std::mt19937_64 random(7);
    for (std::uint64_t done = 0; done < bytes && out;) {
        for (auto& word : block) {
            word = random();
        }
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(bytes - done, kestrum::kSumBlockBytes));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        done += n;
    }
    return static_cast<bool>(out.flush());
}

// Reads the whole range into one block-sized buffer, as the run does, and
// returns a byte of it so the reads cannot be dropped.
std::uint8_t PlainRead(const std::string& path, std::uint64_t bytes) {
    const kestrum::TOpenFile file(path);
    const auto buffer = std::make_unique<std::uint8_t[]>(kestrum::kSumBlockBytes);
    std::uint8_t seen = 0;
    for (std::uint64_t done = 0; done < bytes;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(bytes - done, kestrum::kSumBlockBytes));
        if (kestrum::FileRead(file.Handle(), buffer.get(), want) != want) {
            std::fprintf(stderr, "kestrum-bench: short read\n");
            std::exit(1);
        }
        seen ^= buffer[want - 1];
        done += want;
    }
    return seen;
}

template <typename F>
double Seconds(F&& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: kestrum-bench [--size-mib N (1..2047)] [--repeat N]\n");
        return 2;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(options.sizeMib) << 20;
    const char* tmp = std::getenv("TMPDIR");
    TScratchFile scratch{(std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                          ("kestrum-bench-" + std::to_string(::getpid()) + ".bin"))
                             .string()};
    std::printf("file: %s, %ld MiB, best of %ld rounds\n", scratch.path.c_str(), options.sizeMib,
                options.repeat);
    if (!WriteRandomFile(scratch.path, bytes)) {
        std::fprintf(stderr, "kestrum-bench: cannot write %s\n", scratch.path.c_str());
        return 1;
    }

    volatile std::uint8_t sink = PlainRead(scratch.path, bytes);  // warms the page cache
    struct TEntry {
        std::string name;
        kestrum::TParam param;
        double best = 1e300;
    };
    std::vector<TEntry> entries;
    for (const int unit : {1, 2, 4}) {
        for (const bool little : {false, true}) {
            for (const bool isSigned : {false, true}) {
                entries.push_back({"unit " + std::to_string(unit) + (little ? " little" : " big") +
                                       (isSigned ? " signed" : " unsigned"),
                                   {scratch.path, little, isSigned, 0,
                                    static_cast<std::int32_t>(bytes - 1), unit}});
            }
        }
    }
    // Rounds interleave the plain read with the runs, so that a busy moment of
    // the machine does not weigh on one figure alone.
    double plain = 1e300;
    for (long round = 0; round < options.repeat; ++round) {
        plain = std::min(plain, Seconds([&] { sink = PlainRead(scratch.path, bytes); }));
        for (TEntry& entry : entries) {
            volatile std::int64_t total = 0;
            entry.best =
                std::min(entry.best, Seconds([&] { total = kestrum::SumFile(entry.param); }));
        }
    }
    std::printf("%-24s %8.3f s %7.2f GB/s\n", "plain read", plain, bytes / plain / 1e9);
    double worst = 0;
    for (const TEntry& entry : entries) {
        const double ratio = entry.best / plain;
        worst = std::max(worst, ratio);
        std::printf("%-24s %8.3f s %7.2f GB/s  ratio %.3f%s\n", entry.name.c_str(), entry.best,
                    bytes / entry.best / 1e9, ratio, ratio > 1.25 ? "  (over 1.25)" : "");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("worst ratio %.3f (target 1.25), peak RSS %.1f MiB (target < 32)\n", worst,
                usage.ru_maxrss / 1024.0);
    return 0;
}
