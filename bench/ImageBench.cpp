// Times the reading of a firmware image against srec_cat, the tool a user
// would otherwise convert the file with. A 64 MiB random image (by default) is
// written as Intel HEX, 16 data bytes per record with an 04 record every
// 64 KiB as objcopy writes them, at 08000000. The figure for Kestrum is the
// parse of that file plus the sum of the image's whole range, in this process;
// srec_cat's is the whole process that fills and converts the same range into
// a binary file (the sum of which is left out, in srec_cat's favour). Each
// figure is the median of its rounds (5 by default), each round timing both
// back to back; the target is a ratio of at most 0.10.
//
//   kestrum-image-bench [--size-mib N] [--repeat N] [--srec-cat PATH]
//
// The files are made in $TMPDIR and removed afterwards. Without srec_cat
// (Debian's srecord package), only Kestrum's figures are printed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/HexImage.h"
#include "engine/ImageReader.h"
#include "engine/ImageSum.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kBase = 0x08000000;

[[noreturn]] void Die(const std::string& text) {
    std::fprintf(stderr, "kestrum-image-bench: %s\n", text.c_str());
    std::exit(1);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double SecondsOfProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        Die("cannot start " + args[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Die(args[0] + " failed");
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    long sizeMib = 64;
    long repeat = 5;
    std::string srecCat = KESTRUM_SREC_CAT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--size-mib" || arg == "--repeat") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value <= 0 || value > 1024) {
                Die("a value from 1 to 1024, please");
            }
            (arg == "--size-mib" ? sizeMib : repeat) = value;
        } else if (arg == "--srec-cat" && i + 1 < argc) {
            srecCat = argv[++i];
        } else {
            Die("usage: kestrum-image-bench [--size-mib N] [--repeat N] [--srec-cat PATH]");
        }
    }
    const auto dir = std::filesystem::temp_directory_path();
    const std::string hex =
        (dir / ("kestrum-image-bench-" + std::to_string(getpid()) + ".hex")).string();
    const std::string bin = hex + ".bin";
    struct TRemove {
        std::string a, b;
        ~TRemove() {
            std::error_code ignored;
            std::filesystem::remove(a, ignored);
            std::filesystem::remove(b, ignored);
        }
    } remove{hex, bin};
    const std::size_t bytes = static_cast<std::size_t>(sizeMib) << 20;
    std::mt19937 random(22);
    if (!kestrum::bench::WriteHexImage(hex, bytes, kBase,
                                       [&] { return static_cast<std::uint8_t>(random()); })) {
        Die("cannot write " + hex);
    }
    std::printf("image: %ld MiB in Intel HEX, %.1f MiB of text\n", sizeMib,
                static_cast<double>(std::filesystem::file_size(hex)) / (1 << 20));

    kestrum::TParam param;
    param.BeginAddress = static_cast<std::int32_t>(kBase);
    param.EndAddress = static_cast<std::int32_t>(kBase + bytes - 1);
    param.UnitSize = 1;
    const std::string first = std::to_string(kBase);
    const std::string end = std::to_string(kBase + bytes);
    std::vector<double> ours, theirs, ratios;
    std::int64_t total = 0;
    for (long round = 0; round < repeat; ++round) {
        const auto start = Clock::now();
        const kestrum::TLoadedImage loaded =
            kestrum::LoadImageFile(hex, kestrum::TImageChoice::Auto);
        total = kestrum::SumImage(loaded.Image, param, 0xFF).Total;
        ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (!srecCat.empty()) {
            theirs.push_back(SecondsOfProcess({srecCat, hex, "-intel", "-fill", "0xFF", first, end,
                                               "-offset", "-" + first, "-o", bin, "-binary"}));
            ratios.push_back(ours.back() / theirs.back());
        }
    }
    std::printf("kestrum parse + sum: %.3f s (median of %ld), total %lld\n", Median(ours), repeat,
                static_cast<long long>(total));
    if (srecCat.empty()) {
        std::printf("srec_cat: not installed (Debian's srecord package); no ratio\n");
        return 0;
    }
    std::printf("srec_cat fill + convert: %.3f s\n", Median(theirs));
    std::printf("ratio kestrum / srec_cat: %.3f (target: at most 0.10)\n", Median(ratios));
    return 0;
}
