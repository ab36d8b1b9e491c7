#include "cli/RunControl.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <string>

#include "engine/SumRun.h"
#include "platform/Console.h"

namespace kestrum {

namespace {

std::atomic<TSumMonitor*> interrupted{nullptr};
static_assert(std::atomic<TSumMonitor*>::is_always_lock_free);

extern "C" void CancelOnInterrupt(int) {
    if (TSumMonitor* monitor = interrupted.load()) {
        monitor->Cancel();
    }
    std::signal(SIGINT, SIG_DFL);  // the next Ctrl+C is not held up by the run
}

std::string Amount(std::uint64_t bytes, std::uint64_t unitBytes, const char* unitName) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s",
                  static_cast<double>(bytes) / static_cast<double>(unitBytes), unitName);
    return text;
}

// "kestrum-sum: 37% (760.0 of 2048.0 MiB)"
std::string MeterLine(const TSumMonitor& monitor) {
    const std::uint64_t length = monitor.Length();
    const std::uint64_t done = monitor.Done();
    const bool large = length >= (std::uint64_t{10} << 20);
    const std::uint64_t unitBytes = large ? std::uint64_t{1} << 20 : 1024;
    const char* unitName = large ? "MiB" : "KiB";
    const auto percent = length == 0 ? 0 : static_cast<int>(done * 100 / length);
    return "kestrum-sum: " + std::to_string(percent) + "% (" + Amount(done, unitBytes, unitName) +
           " of " + Amount(length, unitBytes, unitName) + ")";
}

// Rewrites one line of standard error; erases it when it goes away.
class TMeter {
public:
    void Draw(const std::string& line) {
        // Blanks cover what a longer line before left behind.
        const std::size_t pad = width_ > line.size() ? width_ - line.size() : 0;
        WriteStandardError("\r" + line + std::string(pad, ' '));
        width_ = std::max(width_, line.size());
    }
    ~TMeter() {
        if (width_ > 0) {
            // Built in place: GCC 12 warns wrongly (-Wrestrict) about "\r" + string.
            std::string blank(width_ + 2, ' ');
            blank.front() = blank.back() = '\r';
            WriteStandardError(blank);
        }
    }

private:
    std::size_t width_ = 0;
};

}  // namespace

TInterruptCancels::TInterruptCancels(TSumMonitor& monitor) {
    interrupted.store(&monitor);
    std::signal(SIGINT, CancelOnInterrupt);
}

TInterruptCancels::~TInterruptCancels() {
    std::signal(SIGINT, SIG_DFL);
    interrupted.store(nullptr);
}

void RunWithMeter(TSumMonitor& monitor, const std::function<void()>& job) {
    using namespace std::chrono_literals;
    std::future<void> run = std::async(std::launch::async, job);
    TMeter meter;
    const auto start = std::chrono::steady_clock::now();
    while (run.wait_for(100ms) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() - start >= kShowProgressAfter) {
            meter.Draw(MeterLine(monitor));
        }
    }
    run.get();
}

}  // namespace kestrum
