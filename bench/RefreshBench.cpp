// Times one preview refresh of the main window on a large file: the refresh
// runs on every keystroke, so it must stay instant whatever the file's size.
// What it times is the handler that a change of an input runs, not the
// painting of the window, which follows from the event loop (not run here).
//
//   kestrum-refresh-bench [--size-mib N] [--count N] [--hex]
//
// The window runs on Qt's offscreen platform with a settings store of its own
// in $TMPDIR; the file (sparse, 1 GiB by default) is removed afterwards. With
// --hex the file is an Intel HEX image of that many MiB (16 by default) at 0,
// read once before the refreshes are timed: they preview from the image.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/FormKestrum.h"
#include "bench/HexImage.h"
#include "platform/Forms.h"

namespace {

using Clock = std::chrono::steady_clock;

long ArgValue(int argc, char** argv, const std::string& name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return std::max(1L, std::strtol(argv[i + 1], nullptr, 10));
        }
    }
    return fallback;
}

bool HasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hex = HasFlag(argc, argv, "--hex");
    const long sizeMib =
        std::min(ArgValue(argc, argv, "--size-mib", hex ? 16 : 1024), hex ? 1024L : 2047L);
    const long count = ArgValue(argc, argv, "--count", 2000);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kestrum-refresh-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / (hex ? "image.hex" : "image.bin")).string();
    const off_t bytes = static_cast<off_t>(sizeMib) << 20;
    if (hex) {
        if (!kestrum::bench::WriteHexImage(file, static_cast<std::uint64_t>(bytes), 0,
                                           [] { return std::uint8_t{0}; })) {
            std::perror("kestrum-refresh-bench: cannot write the file");
            return 1;
        }
    } else {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ftruncate(fd, bytes) != 0) {
            std::perror("kestrum-refresh-bench: cannot create the file");
            return 1;
        }
        close(fd);
    }
    setenv("KESTRUM_REGISTRY", (dir / "store.reg").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    int toolkitArgc = 1;
    kestrum::Application->Initialize(toolkitArgc, argv);
    kestrum::Application->SetMessageBoxHook(
        [](const std::string&, const std::string&, int) { return kestrum::IDOK; });
    kestrum::TFormKestrum form;
    form.HCBoxTgtFile->SetText(file);
    form.RGroupUnit->SetItemIndex(2);
    form.EditBeginAddr->SetText("0");
    // An image is read once, on the run's thread, whose end the events bring.
    const auto readStart = Clock::now();
    while (form.SumRunning()) {
        kestrum::Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (hex) {
        std::printf("the image read once in %.3f s\n",
                    std::chrono::duration<double>(Clock::now() - readStart).count());
    }

    // Each change of the end address refreshes the preview once; two valid
    // ends at the far end of the file alternate so that every change counts.
    char lastByte[16];
    char otherEnd[16];
    std::snprintf(lastByte, sizeof lastByte, "%llX", static_cast<unsigned long long>(bytes - 1));
    std::snprintf(otherEnd, sizeof otherEnd, "%llX", static_cast<unsigned long long>(bytes - 5));
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        const auto start = Clock::now();
        form.EditEndAddr->SetText(i % 2 == 0 ? lastByte : otherEnd);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const bool previewed = !form.LabelEndData->Caption().empty();

    std::sort(micros.begin(), micros.end());
    std::printf("file: %s, %ld MiB, %ld refreshes\n", file.c_str(), sizeMib, count);
    std::printf(
        "timed: the handler of a change of the end address (validation, the file opened and\n"
        "its first and last unit read, the labels' texts and colours set); not the painting,\n"
        "which follows from the event loop, not run here\n");
    std::printf("one refresh: median %.1f us, 99th percentile %.1f us (target: median < 1000 us)\n",
                micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
    std::filesystem::remove_all(dir);
    if (!previewed) {
        std::fprintf(stderr, "kestrum-refresh-bench: the preview showed nothing\n");
        return 1;
    }
    return 0;
}
