// Times kestrum-sum as a whole process on a 64 MiB random image (by default)
// at 08000000, written as Intel HEX and as S-records (16 data bytes a record,
// as objcopy writes them) and as an ELF executable:
// - each text image against a process that only reads its text, on the
//   threads kestrum-sum reads it on (target: at most 5 times as long), and
//   against srec_cat filling and converting the same range into a binary file
//   (target: at most 0.02 of its time), where srecord is installed;
// - the ELF against kestrum-sum summing the same bytes of the file as a raw
//   file (target: at most 1.5 times as long).
// Each round times each pair back to back; a figure is the median of the
// rounds (5 by default). The peak memory of kestrum-sum is printed for each.
//
//   kestrum-image-bench [--size-mib N] [--repeat N] [--srec-cat PATH] [--sum PATH]
//
// The files are made in $TMPDIR and removed afterwards; the bench waits until
// their change times are a few seconds old, as kestrum-short-bench does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/HexImage.h"
#include "bench/ImageFiles.h"
#include "bench/ReadOnly.h"
#include "bench/Scratch.h"

namespace {

using kestrum::bench::Median;
using kestrum::bench::RunQuietly;
constexpr std::uint32_t kBase = 0x08000000;

[[noreturn]] void Die(const std::string& text) {
    kestrum::bench::Die("kestrum-image-bench", text);
}

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// One command against others, round by round.
struct TComparison {
    std::string name;
    std::vector<std::string> measured;
    std::vector<std::vector<std::string>> references;
    std::vector<const char*> referenceNames;
    std::vector<double> targets;
    std::vector<double> measuredSeconds{};
    std::vector<std::vector<double>> referenceSeconds{}, ratios{};
    long peakKib{0};

    void Round() {
        referenceSeconds.resize(references.size());
        ratios.resize(references.size());
        for (std::size_t i = 0; i < references.size(); ++i) {
            const kestrum::bench::TProcessRun reference = RunQuietly(references[i]);
            const kestrum::bench::TProcessRun run = RunQuietly(measured);
            if (!reference.ok || !run.ok) {
                Die((reference.ok ? measured[0] : references[i][0]) + " failed");
            }
            referenceSeconds[i].push_back(reference.seconds);
            measuredSeconds.push_back(run.seconds);
            ratios[i].push_back(run.seconds / reference.seconds);
            peakKib = std::max(peakKib, run.peakKib);
        }
    }

    void Print() const {
        std::printf("%s: kestrum-sum %.1f ms, peak %.1f MiB\n", name.c_str(),
                    Median(measuredSeconds) * 1e3, peakKib / 1024.0);
        for (std::size_t i = 0; i < references.size(); ++i) {
            const double ratio = Median(ratios[i]);
            std::printf("  against %-34s %8.1f ms  ratio %.3f (target: at most %.2f)%s\n",
                        referenceNames[i], Median(referenceSeconds[i]) * 1e3, ratio, targets[i],
                        ratio > targets[i] ? "  (over target)" : "");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read-only") == 0) {
        return kestrum::bench::ReadOnly(argv[2]);
    }
    long sizeMib = 64;
    long repeat = 5;
    std::string srecCat = KESTRUM_SREC_CAT;
    std::string sum = KESTRUM_SUM_PATH;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--size-mib" || arg == "--repeat") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || value > 1024) {
                Die("a value from 1 to 1024, please");
            }
            (arg == "--size-mib" ? sizeMib : repeat) = value;
        } else if ((arg == "--srec-cat" || arg == "--sum") && i + 1 < argc) {
            (arg == "--sum" ? sum : srecCat) = argv[++i];
        } else {
            Die("usage: kestrum-image-bench [--size-mib N] [--repeat N] [--srec-cat PATH] "
                "[--sum PATH]");
        }
    }
    const kestrum::bench::TScratchDir scratch("kestrum-image-bench");
    const std::filesystem::path& dir = scratch.dir;
    const std::string hex = (dir / "image.hex").string();
    const std::string srec = (dir / "image.srec").string();
    const std::string elf = (dir / "image.elf").string();
    const std::string bin = (dir / "image.bin").string();
    const auto bytes = static_cast<std::uint32_t>(sizeMib << 20);
    std::mt19937 random(22);
    const auto next = [&] { return static_cast<std::uint8_t>(random()); };
    if (!kestrum::bench::WriteHexImage(hex, bytes, kBase, next) ||
        !kestrum::bench::WriteSRecordImage(srec, bytes, kBase, next) ||
        !kestrum::bench::WriteElfImage(elf, bytes, kBase, next)) {
        Die("cannot write the images in " + dir.string());
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string first = Hex(kBase);
    const std::string last = Hex(kBase + std::uint64_t{bytes} - 1);
    std::printf(
        "image: %ld MiB at %s; Intel HEX %.1f MiB, S-record %.1f MiB of text; "
        "processors this process may use: %d\n",
        sizeMib, first.c_str(), static_cast<double>(std::filesystem::file_size(hex)) / (1 << 20),
        static_cast<double>(std::filesystem::file_size(srec)) / (1 << 20),
        kestrum::UsableProcessors());

    std::vector<TComparison> comparisons;
    for (const auto& [name, path, option] :
         {std::tuple{"Intel HEX", hex, "-intel"}, std::tuple{"S-record", srec, "-motorola"}}) {
        TComparison c{name,
                      {sum, path, first, last},
                      {{self, "--read-only", path}},
                      {"reading its text"},
                      {5.0}};
        if (!srecCat.empty()) {
            c.references.push_back({srecCat, path, option, "-fill", "0xFF", "0x" + first,
                                    "0x" + Hex(kBase + std::uint64_t{bytes}), "-offset",
                                    "-0x" + first, "-o", bin, "-binary"});
            c.referenceNames.push_back("srec_cat filling and converting");
            c.targets.push_back(0.02);
        }
        comparisons.push_back(std::move(c));
    }
    comparisons.push_back({"ELF",
                           {sum, elf, first, last},
                           {{sum, "--format", "raw", elf, Hex(kestrum::bench::kElfDataOffset),
                             Hex(kestrum::bench::kElfDataOffset + std::uint64_t{bytes} - 1)}},
                           {"the raw sum of its bytes"},
                           {1.5}});
    kestrum::bench::WaitUntilChangesAreOld({hex, srec, elf});
    RunQuietly(comparisons.front().references.front());  // the files into the page cache
    for (long round = 0; round < repeat; ++round) {
        for (TComparison& c : comparisons) {
            c.Round();
        }
    }
    std::printf("median of %ld rounds\n", repeat);
    for (const TComparison& c : comparisons) {
        c.Print();
    }
    if (srecCat.empty()) {
        std::printf("srec_cat: not installed (Debian's srecord package); no ratio to it\n");
    }
    return 0;
}
