// How other threads follow a summation run and stop it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>

namespace kestrum {

// How long a run goes on before its progress is shown, in the window and on
// the terminal: a shorter one looks as if it had blocked.
inline constexpr std::chrono::milliseconds kShowProgressAfter{500};

// Lets other threads follow a run and stop it. The run writes, anyone reads.
class TSumMonitor {
public:
    // Asks the run to stop at its next block; it then throws ESumCancelled. Safe
    // from any thread and from a signal handler.
    void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

    // Bytes of the range summed so far, and the length of the range (0 until
    // the run has begun).
    std::uint64_t Done() const noexcept { return done_.load(std::memory_order_relaxed); }
    std::uint64_t Length() const noexcept { return length_.load(std::memory_order_relaxed); }

    // Called by the run.
    void Begin(std::uint64_t length) noexcept {
        done_.store(0, std::memory_order_relaxed);
        length_.store(length, std::memory_order_relaxed);
    }
    void Advance(std::uint64_t bytes) noexcept {
        done_.fetch_add(bytes, std::memory_order_relaxed);
    }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> length_{0};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

// Thrown by a run that its monitor cancelled: not a failure, no text to show.
class ESumCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

}  // namespace kestrum
