// The summation run and its result texts.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/Param.h"
#include "platform/File.h"

namespace kestrum {

// How many bytes SumRange reads at a time; its whole buffer.
inline constexpr std::size_t kSumBlockBytes = std::size_t{256} * 1024;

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

// An open file, read-only, closed when the object goes away.
class TOpenFile {
public:
    // Throws ESumError(kCannotOpen) when the file cannot be opened.
    explicit TOpenFile(const std::string& fileName);
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    THandle Handle() const { return handle_; }

    // Throws ESumError(kChangedDuringSum) when the file is not as it was when
    // it was opened (written, truncated or extended by another program since):
    // a total read across such a change is neither the old one nor the new.
    void RequireUnchanged() const;

private:
    THandle handle_;
    TFileStamp opened_;
};

// Seeks to BeginAddress and adds every unit through EndAddress into a signed
// 64-bit total, reading in large blocks (on two threads for a range of several
// blocks). Throws ESumError(kBadBegin) when the seek fails and
// ESumError(kBadEnd) when the file ends inside the range (also when it shrinks
// while it is read). The result equals a ReadUnit loop's. With a monitor,
// reports its progress there and throws ESumCancelled once it is cancelled.
std::int64_t SumRange(const TParam& param, THandle file, TSumMonitor* monitor = nullptr);

// Opens, sums, checks that the file did not change meanwhile and closes, in
// one call (for the command line and tests).
std::int64_t SumFile(const TParam& param, TSumMonitor* monitor = nullptr);

// The total as a signed decimal text: "-5", "510".
std::string FormatDecimal(std::int64_t total);
// Upper-case hexadecimal of the magnitude, "-" before a negative one: "1FE", "-100".
std::string FormatHex(std::int64_t total);
// The unit's bytes as "12 34 " (two digits and a blank per byte), from the
// value's 64-bit two's complement cut or padded to 2 * unitSize digits.
std::string FormatUnitHex(std::int64_t value, std::int32_t unitSize);
// The last width upper-case hexadecimal digits of value, zeros in front: "00FF".
std::string FormatPaddedHex(std::uint64_t value, std::size_t width);

}  // namespace kestrum
