// Times a CRC of a cached file against the plain sum of the same range, as
// whole kestrum-sum processes, and against other programs' CRC-32 of the
// same file: cksum, python's zlib.crc32 in 1 MiB pieces and rhash --crc32
// (where they are installed). Also, in this process on one thread, how fast
// each version of the CRC loop takes bytes that are in the cache.
//
//   kestrum-crc-bench [--size-mib N] [--repeat N] [--sum PATH]
//
// The file (random bytes, 1 GiB by default) is created in $TMPDIR and removed
// afterwards. Every round runs each program once, one after the other, so
// that a busy moment of the machine weighs on all alike; a figure is the
// median of the rounds (7 by default), a ratio the median of each round's.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/Scratch.h"
#include "engine/Crc.h"
#include "engine/RangeReader.h"

namespace {

using kestrum::bench::Median;
using kestrum::bench::TScratchFile;
using Clock = std::chrono::steady_clock;

[[noreturn]] void Die(const std::string& text) {
    kestrum::bench::Die("kestrum-crc-bench", text);
}

void WriteRandomFile(const std::string& path, std::uint64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> block(1 << 17);
    std::mt19937_64 random(7);
    for (std::uint64_t done = 0; done < bytes && out;) {
        for (auto& word : block) {
            word = random();
        }
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes - done, 8 * block.size()));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        done += n;
    }
    if (!out.flush()) {
        Die("cannot write " + path);
    }
}

// The wall time of a program run with its output thrown away; an exit code
// other than 0 ends the bench.
double RunProcess(const std::vector<std::string>& args) {
    const kestrum::bench::TProcessRun run = kestrum::bench::RunQuietly(args);
    if (!run.started) {
        Die("cannot start " + args[0]);
    }
    if (!run.ok) {
        Die(args[0] + " failed");
    }
    return run.seconds;
}

bool Installed(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// One version of the loop over a cached buffer, on this thread: GB/s.
double LoopRate(const kestrum::TCrcVersion& version, const char* name, int unitBytes) {
    const kestrum::TCrc crc(kestrum::FindCrc(name)->Model, version);
    std::vector<std::uint8_t> buffer(kestrum::kSumBlockBytes);
    std::mt19937 random(3);
    for (auto& b : buffer) {
        b = static_cast<std::uint8_t>(random());
    }
    std::uint64_t sink = 0;
    std::vector<double> rates;
    for (int round = 0; round < 5; ++round) {
        const int passes = 200;
        const auto start = Clock::now();
        std::uint64_t reg = crc.Start();
        for (int i = 0; i < passes; ++i) {
            reg = crc.Add(reg, buffer.data(), buffer.size(), unitBytes);
        }
        sink = reg;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        rates.push_back(static_cast<double>(passes) * static_cast<double>(buffer.size()) / seconds /
                        1e9);
    }
    // The register is printed so that the loop cannot be left out.
    std::fprintf(stderr, "%s", sink == 1 ? " " : "");
    return Median(rates);
}

}  // namespace

int main(int argc, char** argv) {
    long sizeMib = 1024;
    long repeat = 7;
    std::string sumPath = KESTRUM_SUM_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--size-mib" || arg == "--repeat") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || (arg == "--size-mib" && value > 2047) || value > 1000) {
                Die("bad " + arg);
            }
            (arg == "--size-mib" ? sizeMib : repeat) = value;
        } else if (arg == "--sum" && i + 1 < argc) {
            sumPath = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: kestrum-crc-bench [--size-mib N (1..2047)] [--repeat N] "
                         "[--sum PATH]\n");
            return 2;
        }
    }

    std::printf("CRC loop on one thread, a cached %zu KiB block (GB/s):\n",
                kestrum::kSumBlockBytes / 1024);
    for (const kestrum::TCrcVersion& version : kestrum::CrcVersions()) {
        std::printf("  %-8s CRC-32 %6.2f  CRC-32/MPEG-2 %6.2f  MPEG-2 little words %6.2f\n",
                    version.Name, LoopRate(version, "CRC-32", 1),
                    LoopRate(version, "CRC-32/MPEG-2", 1), LoopRate(version, "CRC-32/MPEG-2", 4));
    }

    const std::uint64_t bytes = static_cast<std::uint64_t>(sizeMib) << 20;
    const char* tmp = std::getenv("TMPDIR");
    const TScratchFile scratch{(std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                ("kestrum-crc-bench-" + std::to_string(::getpid()) + ".bin"))
                                   .string()};
    WriteRandomFile(scratch.path, bytes);
    char end[24];
    std::snprintf(end, sizeof end, "%llX", static_cast<unsigned long long>(bytes - 1));

    struct TEntry {
        std::string name;
        std::vector<std::string> args;
        std::vector<double> seconds, ratio;
    };
    const std::string& file = scratch.path;
    std::vector<TEntry> entries = {
        {"sum (reference)", {sumPath, file, "0", end}, {}, {}},
        {"CRC-32 (reflected)", {sumPath, "--crc", "CRC-32", file, "0", end}, {}, {}},
        {"CRC-32/MPEG-2 (plain)", {sumPath, "--crc", "CRC-32/MPEG-2", file, "0", end}, {}, {}},
        {"MPEG-2, little words",
         {sumPath, "--unit", "4", "--little", "--crc", "CRC-32/MPEG-2", file, "0", end},
         {},
         {}},
        {"CRC-64/XZ", {sumPath, "--crc", "CRC-64/XZ", file, "0", end}, {}, {}},
        {"CRC-16/XMODEM", {sumPath, "--crc", "XMODEM", file, "0", end}, {}, {}},
    };
    if (Installed("cksum")) {
        entries.push_back({"cksum", {"cksum", file}, {}, {}});
    }
    if (Installed("python3")) {
        entries.push_back({"python3 zlib.crc32 1 MiB",
                           {"python3", "-c",
                            "import sys, zlib\n"
                            "c = 0\n"
                            "with open(sys.argv[1], 'rb') as f:\n"
                            "    for piece in iter(lambda: f.read(1 << 20), b''):\n"
                            "        c = zlib.crc32(piece, c)\n"
                            "print('%08X' % c)\n",
                            file},
                           {},
                           {}});
    }
    if (Installed("rhash")) {
        entries.push_back({"rhash --crc32", {"rhash", "--crc32", file}, {}, {}});
    }
    RunProcess(entries[0].args);  // into the page cache
    std::printf("file: %s, %ld MiB in the page cache, median of %ld rounds, %d readers\n",
                file.c_str(), sizeMib, repeat, kestrum::ReadersFor(bytes));
    for (long round = 0; round < repeat; ++round) {
        for (TEntry& entry : entries) {
            entry.seconds.push_back(RunProcess(entry.args));
            entry.ratio.push_back(entry.seconds.back() / entries[0].seconds.back());
        }
    }
    // A CRC may cost at most half as much again as the plain sum.
    const double target = 1.5;
    std::printf("%-26s %9s %12s\n", "program", "median s", "x plain sum");
    bool met = true;
    for (const TEntry& entry : entries) {
        const double ratio = Median(entry.ratio);
        const bool ours = entry.args[0] == sumPath;
        std::printf("%-26s %9.3f %12.2f%s\n", entry.name.c_str(), Median(entry.seconds), ratio,
                    ours && ratio > target ? "  over the target" : "");
        met = met && !(ours && ratio > target);
    }
    std::printf("target: every CRC at most %.2f x the plain sum: %s\n", target,
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
