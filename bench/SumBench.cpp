// Times the summation run against the limit of this machine: the same cached
// file read with positional reads on the same number of threads, with nothing
// added. The ratio sum / limit is printed for each of the twelve ways of
// reading units. For information, it also times a plain read() loop on one
// thread and, as whole processes, `dd if=FILE of=/dev/null bs=256K` against
// the kestrum-sum program.
//
//   kestrum-bench [--size-mib N] [--repeat N] [--cold] [--readers N] [--sum PATH]
//
// The file (random bytes, 1 GiB by default) is created in $TMPDIR and removed
// afterwards. Each round times every pair back to back; a figure is the median
// of its rounds (7 by default). Normally the file stays in the page cache;
// --cold drops it from the cache before every timed read. --readers sets the
// number of reading threads of the sum and of the limit in this process
// (default: what the run chooses on this machine).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "engine/PageBuffer.h"
#include "engine/RangeReader.h"
#include "engine/SumRun.h"

namespace {

using kestrum::bench::Median;
using kestrum::bench::TPair;
using kestrum::bench::TScratchFile;
using Clock = std::chrono::steady_clock;

struct TOptions {
    long sizeMib = 1024;
    long repeat = 7;
    bool cold = false;
    long readers = 0;  // 0: as the run chooses
    std::string sumPath = KESTRUM_SUM_PATH;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--size-mib" || arg == "--repeat" || arg == "--readers") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || (arg == "--size-mib" && value > 2047) ||
                (arg == "--readers" && value > 256) || value > 1000000) {
                return false;
            }
            (arg == "--size-mib" ? options.sizeMib
             : arg == "--repeat" ? options.repeat
                                 : options.readers) = value;
        } else if (arg == "--cold") {
            options.cold = true;
        } else if (arg == "--sum" && i + 1 < argc) {
            options.sumPath = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

[[noreturn]] void Die(const std::string& text) {
    kestrum::bench::Die("kestrum-bench", text);
}

void WriteRandomFile(const std::string& path, std::uint64_t bytes) {
    {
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
        if (!out.flush()) {
            Die("cannot write " + path);
        }
    }
    // Only clean pages can be dropped from the cache in the cold mode.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        Die("cannot sync " + path);
    }
    ::close(fd);
}

// Before a timed read: in the cold mode, the file leaves the page cache.
void Prepare(const TOptions& options, const std::string& path) {
    if (!options.cold) {
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
        Die("cannot drop " + path + " from the page cache");
    }
    ::close(fd);
}

// The limit: the whole file read as the run reads it, on the same threads,
// with nothing added. Returns a byte of each block so the reads cannot be
// dropped.
std::uint8_t ReadOnly(const std::string& path, std::uint64_t bytes, int readers) {
    const kestrum::TOpenFile file(path);
    std::atomic<std::uint8_t> seen{0};
    if (!kestrum::ReadRange(
            file.Handle(), 0, bytes, readers,
            [&seen](int, std::uint64_t, const std::uint8_t* data, std::size_t count) {
                seen.fetch_xor(data[count - 1], std::memory_order_relaxed);
            })) {
        Die("short read");
    }
    return seen.load();
}

// The sum as the program runs it, on that many threads.
std::int64_t Sum(const kestrum::TParam& param, int readers) {
    const kestrum::TOpenFile file(param.TargetFileName);
    const std::int64_t total = kestrum::SumRange(param, file.Handle(), nullptr, readers);
    file.RequireUnchanged();
    return total;
}

// For information: the whole range read, in the run's block size, into a
// page-aligned buffer with read() on one thread.
std::uint8_t PlainRead(const std::string& path, std::uint64_t bytes) {
    const kestrum::TOpenFile file(path);
    const kestrum::TPageBuffer buffer(kestrum::kSumBlockBytes);
    std::uint8_t seen = 0;
    for (std::uint64_t done = 0; done < bytes;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(bytes - done, kestrum::kSumBlockBytes));
        if (kestrum::FileRead(file.Handle(), buffer.Data(), want) != want) {
            Die("short read");
        }
        seen ^= buffer.Data()[want - 1];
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

// Runs a program with its output thrown away; returns its wall time and
// raises peakKib to the child's peak resident size (KiB).
double RunProcess(const std::vector<std::string>& args, long& peakKib) {
    const kestrum::bench::TProcessRun run = kestrum::bench::RunQuietly(args);
    if (!run.started) {
        Die("cannot start " + args[0]);
    }
    if (!run.ok) {
        Die(args[0] + " failed");
    }
    peakKib = std::max(peakKib, run.peakKib);
    return run.seconds;
}

// The peak resident size of one run of a program, in KiB. A child's figure
// includes what its parent held when it forked, so a fresh copy of this
// program (a few MiB) starts it: `kestrum-bench --peak-of PROGRAM ARGS...`.
long PeakKibOf(const std::vector<std::string>& args) {
    std::string command =
        "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --peak-of";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    FILE* pipe = ::popen(("exec " + command).c_str(), "r");
    long kib = -1;
    if (pipe == nullptr || std::fscanf(pipe, "%ld", &kib) != 1 || ::pclose(pipe) != 0) {
        Die("cannot measure the peak size of " + args[0]);
    }
    return kib;
}

int PrintPeakOf(int argc, char** argv) {
    long kib = 0;
    RunProcess(std::vector<std::string>(argv, argv + argc), kib);
    std::printf("%ld\n", kib);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--peak-of") == 0) {
        return PrintPeakOf(argc - 2, argv + 2);
    }
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kestrum-bench [--size-mib N (1..2047)] [--repeat N] [--cold] "
                     "[--readers N] [--sum PATH]\n");
        return 2;
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(options.sizeMib) << 20;
    const char* tmp = std::getenv("TMPDIR");
    TScratchFile scratch{(std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                          ("kestrum-bench-" + std::to_string(::getpid()) + ".bin"))
                             .string()};
    std::printf("file: %s, %ld MiB, %s, median of %ld rounds\n", scratch.path.c_str(),
                options.sizeMib,
                options.cold ? "dropped from the page cache before each read" : "in the page cache",
                options.repeat);
    WriteRandomFile(scratch.path, bytes);

    volatile std::uint8_t sink = PlainRead(scratch.path, bytes);  // warms the page cache
    const int readers =
        options.readers > 0 ? static_cast<int>(options.readers) : kestrum::ReadersFor(bytes);
    std::printf("reading threads: %d (processors this process may use: %d)\n", readers,
                kestrum::UsableProcessors());
    struct TEntry {
        std::string name;
        kestrum::TParam param;
        TPair times;
    };
    std::vector<TEntry> entries;
    for (const int unit : {1, 2, 4}) {
        for (const bool little : {false, true}) {
            for (const bool isSigned : {false, true}) {
                entries.push_back({"unit " + std::to_string(unit) + (little ? " little" : " big") +
                                       (isSigned ? " signed" : " unsigned"),
                                   {scratch.path, little, isSigned, 0,
                                    static_cast<std::int32_t>(bytes - 1), unit},
                                   {}});
            }
        }
    }
    const std::string end = [&] {
        char text[17];  // 16 hexadecimal digits and the end
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(bytes - 1));
        return std::string(text);
    }();
    const std::vector<std::string> dd = {"dd", "if=" + scratch.path, "of=/dev/null", "bs=256K"};
    const std::vector<std::string> sum = {options.sumPath, scratch.path, "0", end};
    TPair process;
    std::vector<double> plain;
    long unused = 0;

    // Each measurement follows its own reference, so that a busy moment of the
    // machine weighs on both alike.
    for (long round = 0; round < options.repeat; ++round) {
        for (TEntry& entry : entries) {
            Prepare(options, scratch.path);
            const double limit = Seconds([&] { sink = ReadOnly(scratch.path, bytes, readers); });
            Prepare(options, scratch.path);
            volatile std::int64_t total = 0;
            entry.times.Add(limit, Seconds([&] { total = Sum(entry.param, readers); }));
        }
        Prepare(options, scratch.path);
        plain.push_back(Seconds([&] { sink = PlainRead(scratch.path, bytes); }));
        Prepare(options, scratch.path);
        const double ddSeconds = RunProcess(dd, unused);
        Prepare(options, scratch.path);
        process.Add(ddSeconds, RunProcess(sum, unused));
    }

    // From the cache, the sum may cost a quarter more than reading alone, and
    // the whole program, reading on several threads, about a third of dd's
    // time; from the disk, both wait for the disk alike.
    const double limitTarget = 1.25;
    const double processTarget = options.cold ? 1.05 : 0.35;
    std::printf("%-24s %8s %8s %7s\n", "sum against the limit", "limit s", "sum s", "ratio");
    double worst = 0;
    for (const TEntry& entry : entries) {
        const double ratio = Median(entry.times.ratio);
        worst = std::max(worst, ratio);
        std::printf("%-24s %8.3f %8.3f %7.3f%s\n", entry.name.c_str(),
                    Median(entry.times.reference), Median(entry.times.measured), ratio,
                    ratio > limitTarget ? "  (over target)" : "");
    }
    const double processRatio = Median(process.ratio);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "worst sum against the limit:     %.3f (target %.2f)\n"
        "for information, one thread:     read() %.3f s\n"
        "whole processes, dd bs=256K:     %.3f s, kestrum-sum %.3f s\n"
        "kestrum-sum against dd bs=256K:  %.3f (target %.2f)%s\n"
        "peak RSS: kestrum-sum %.1f MiB (target < 32), dd %.1f MiB, this bench %.1f MiB\n",
        worst, limitTarget, Median(plain), Median(process.reference), Median(process.measured),
        processRatio, processTarget, processRatio > processTarget ? "  (over target)" : "",
        PeakKibOf(sum) / 1024.0, PeakKibOf(dd) / 1024.0, usage.ru_maxrss / 1024.0);
    return 0;
}
