// Times kestrum-sum as a whole process where its start and end weigh most:
// many 4 KiB files summed one after another, against cksum on the same files
// (target: at most 1.5 times its time per file), and cached files of 1 MiB
// and 64 MiB against a process that only reads them, with positional reads on
// the threads the sum would read them on (target: at most 1.5 times as long).
//
//   kestrum-short-bench [--files N] [--repeat N] [--sum PATH]
//
// The files are made in a folder in $TMPDIR and removed afterwards. Before it
// times anything the bench waits until their change times are older than the
// few seconds within which kestrum-sum also watches a file (a change then may
// leave its times as they are); it then times, for information, the same
// files once their times are new. Each round times each pair back to back; a
// figure is the median of the rounds (7 by default).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/ReadOnly.h"
#include "bench/Scratch.h"
#include "engine/RangeReader.h"

namespace {

using kestrum::bench::Median;
using kestrum::bench::RunQuietly;
using kestrum::bench::TPair;

[[noreturn]] void Die(const std::string& text) {
    kestrum::bench::Die("kestrum-short-bench", text);
}

void WriteRandomFile(const std::string& path, std::uint64_t bytes, std::mt19937_64& random) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<std::uint64_t> block(1 << 15);
    for (std::uint64_t done = 0; done < bytes && out;) {
        for (auto& word : block) {
            word = random();
        }
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes - done, 1 << 18));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        done += n;
    }
    if (!out.flush()) {
        Die("cannot write " + path);
    }
}

std::string HexEnd(std::uint64_t bytes) {
    char text[17];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(bytes - 1));
    return text;
}

// The time of each command run in turn, as one figure; a failure ends the bench.
double SecondsOfAll(const std::vector<std::vector<std::string>>& commands) {
    double seconds = 0;
    for (const auto& command : commands) {
        const kestrum::bench::TProcessRun run = RunQuietly(command);
        if (!run.ok) {
            Die(command[0] + " failed on " + command[1]);
        }
        seconds += run.seconds;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read-only") == 0) {
        return kestrum::bench::ReadOnly(argv[2]);
    }
    long files = 400;
    long repeat = 7;
    std::string sum = KESTRUM_SUM_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--files" || arg == "--repeat") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || value > 100000) {
                Die("a value from 1 to 100000, please");
            }
            (arg == "--files" ? files : repeat) = value;
        } else if (arg == "--sum" && i + 1 < argc) {
            sum = argv[++i];
        } else {
            Die("usage: kestrum-short-bench [--files N] [--repeat N] [--sum PATH]");
        }
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const kestrum::bench::TScratchDir scratch("kestrum-short-bench");
    const std::filesystem::path& dir = scratch.dir;

    std::mt19937_64 random(32);
    std::vector<std::string> small;
    std::vector<std::vector<std::string>> cksums, sums;
    for (long i = 0; i < files; ++i) {
        small.push_back((dir / ("f" + std::to_string(i) + ".bin")).string());
        WriteRandomFile(small.back(), 4096, random);
        cksums.push_back({"cksum", small.back()});
        sums.push_back({sum, small.back(), "0", "FFF"});
    }
    struct TLarge {
        const char* name;
        std::uint64_t bytes;
        int pairs;  // runs of each in a round, so that a round lasts long enough to time
        std::string path;
        TPair times;
    };
    std::vector<TLarge> large = {{"1 MiB", 1 << 20, 20, "", {}}, {"64 MiB", 64 << 20, 3, "", {}}};
    for (TLarge& l : large) {
        l.path = (dir / (std::string("large-") + std::to_string(l.bytes) + ".bin")).string();
        WriteRandomFile(l.path, l.bytes, random);
    }
    std::vector<std::string> all = small;
    for (const TLarge& l : large) {
        all.push_back(l.path);
    }
    kestrum::bench::WaitUntilChangesAreOld(all);
    std::printf(
        "%ld files of 4 KiB; 1 MiB and 64 MiB cached, read on %d and %d threads "
        "(processors this process may use: %d); median of %ld rounds\n",
        files, kestrum::ReadersFor(large[0].bytes), kestrum::ReadersFor(large[1].bytes),
        kestrum::UsableProcessors(), repeat);

    TPair perFile;
    for (long round = 0; round < repeat; ++round) {
        const double reference = SecondsOfAll(cksums);
        perFile.Add(reference / files, SecondsOfAll(sums) / files);
        for (TLarge& l : large) {
            const std::vector<std::string> read = {self, "--read-only", l.path};
            const std::vector<std::string> run = {sum, l.path, "0", HexEnd(l.bytes)};
            double readSeconds = 0, sumSeconds = 0;
            for (int i = 0; i < l.pairs; ++i) {
                readSeconds += SecondsOfAll({read});
                sumSeconds += SecondsOfAll({run});
            }
            l.times.Add(readSeconds / l.pairs, sumSeconds / l.pairs);
        }
    }
    // For information: the same files with times of now, which kestrum-sum
    // watches, and whose watch takes milliseconds to end.
    for (const std::string& path : small) {
        ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    }
    const double fresh = SecondsOfAll(sums) / files;

    std::printf("%-34s %10s %10s %7s\n", "", "reference", "kestrum", "ratio");
    std::printf("%-34s %8.3f ms %7.3f ms %7.3f  (target: at most 1.5)\n",
                "4 KiB file, one after another", Median(perFile.reference) * 1e3,
                Median(perFile.measured) * 1e3, Median(perFile.ratio));
    for (const TLarge& l : large) {
        std::printf("%-34s %8.3f ms %7.3f ms %7.3f  (target: at most 1.5)\n",
                    (std::string(l.name) + " cached, against reading it").c_str(),
                    Median(l.times.reference) * 1e3, Median(l.times.measured) * 1e3,
                    Median(l.times.ratio));
    }
    std::printf("for information, a 4 KiB file changed just now (watched): %.3f ms\n", fresh * 1e3);
    const kestrum::bench::TProcessRun peak =
        RunQuietly({sum, large[1].path, "0", HexEnd(large[1].bytes)});
    std::printf("peak RSS of kestrum-sum on 64 MiB: %.1f MiB\n", peak.peakKib / 1024.0);
    return 0;
}
