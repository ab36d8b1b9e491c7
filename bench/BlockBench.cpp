// Times the engine's adding of bytes, apart from any reading, and a whole run
// of a file that sits in the system's cache: the figures to compare between
// builds and systems (the Windows build under Wine against the Linux build on
// the same machine).
//
//   kestrum-block-bench [--size-mib N] [--repeat N]
//
// The file holds random bytes (256 MiB by default), and as many bytes are
// added from one block in memory; a figure is the median of its rounds (5 by
// default), in GiB per second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/BlockSummer.h"
#include "engine/SumRun.h"
#include "engine/WordColumns.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double MedianSeconds(long repeat, F&& run) {
    std::vector<double> times;
    for (long i = 0; i < repeat; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    long sizeMib = 256;
    long repeat = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (arg == "--size-mib" && value > 0 && value < 2048) {
            sizeMib = value;
        } else if (arg == "--repeat" && value > 0) {
            repeat = value;
        } else {
            std::fprintf(stderr, "usage: kestrum-block-bench [--size-mib N] [--repeat N]\n");
            return 2;
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(sizeMib) << 20;
    std::vector<std::uint8_t> data(bytes);
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        const std::uint64_t word = random();
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&word), 8, data.data() + i);
    }
    const double gib = static_cast<double>(bytes) / (1u << 30);
    std::printf("adding version: %s; %ld MiB, median of %ld\n", kestrum::TBlockSummer::Version(),
                sizeMib, repeat);

    struct TMode {
        const char* name;
        kestrum::TParam param;
    } modes[] = {
        {"unit 1 unsigned", {"", false, false, 0, 0, 1}},
        {"unit 2 little signed", {"", true, true, 0, 0, 2}},
        {"unit 4 big signed", {"", false, true, 0, 0, 4}},
    };
    std::int64_t sink = 0;
    for (const TMode& mode : modes) {
        // One block at a time, as the run adds each block just after reading
        // it, while it is still in the processor's cache.
        const double seconds = MedianSeconds(repeat, [&] {
            kestrum::TBlockSummer summer(mode.param);
            for (std::size_t at = 0; at < bytes; at += kestrum::kSumBlockBytes) {
                summer.Add(data.data(), kestrum::kSumBlockBytes);
            }
            sink += summer.Total();
        });
        std::printf("%-28s %7.2f GiB/s\n", mode.name, gib / seconds);
    }

    // Each version of the loop this processor can run, for each unit size,
    // signed units (the flip of big-endian ones on a little-endian host).
    for (const kestrum::TWordColumnsVersion& version : kestrum::WordColumnsVersions()) {
        for (const int unit : {1, 2, 4}) {
            const std::uint64_t flip = unit == 1   ? 0x8080808080808080ull
                                       : unit == 2 ? 0x0080008000800080ull
                                                   : 0x0000008000000080ull;
            std::uint64_t column[4] = {};
            const double seconds = MedianSeconds(repeat, [&] {
                for (std::size_t at = 0; at < bytes; at += kestrum::kSumBlockBytes) {
                    version.Add(data.data(), kestrum::kSumBlockBytes / 8, flip, unit, column);
                }
            });
            sink += static_cast<std::int64_t>(column[0]);
            const std::string name =
                std::string("loop ") + version.Name + " unit " + std::to_string(unit);
            std::printf("%-28s %7.2f GiB/s\n", name.c_str(), gib / seconds);
        }
    }

    // The whole run: open, read in blocks and add, from the cache.
    const std::string path =
        (std::filesystem::temp_directory_path() / "kestrum-block-bench.bin").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(bytes));
    const kestrum::TParam whole{path, false, false, 0, static_cast<std::int32_t>(bytes - 1), 1};
    kestrum::SumFile(whole);  // into the cache
    const double seconds = MedianSeconds(repeat, [&] { sink += kestrum::SumFile(whole); });
    std::printf("%-28s %7.2f GiB/s\n", "run of a cached file", gib / seconds);
    std::filesystem::remove(path);
    return sink == 42 ? 3 : 0;  // keeps the totals from being optimised away
}
