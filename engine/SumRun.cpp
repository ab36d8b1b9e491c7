#include "engine/SumRun.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/BlockSummer.h"
#include "engine/Messages.h"
#include "engine/PageBuffer.h"
#include "engine/UnitSize.h"

namespace kestrum {

namespace {

// The blocks of a range, handed out in file order to the threads that sum it.
struct TRangeWork {
    THandle file;
    std::int64_t begin;
    std::uint64_t bytes;
    TSumMonitor* monitor;
    std::atomic<std::uint64_t> next{0};  // offset of the next block to take
    std::atomic<bool> shortRead{false};
};

bool ShouldStop(const TRangeWork& work) {
    return work.shortRead.load(std::memory_order_relaxed) ||
           (work.monitor != nullptr && work.monitor->Cancelled());
}

// One thread's share of a run: takes the next block, reads it into its own
// buffer and adds it up while the bytes are still in this core's cache. With
// two threads, one decodes while the other reads, and no block moves between
// cores (handing blocks from a reading thread to a decoding one made the
// kernel's copy slower than the decoding it saved).
std::uint64_t SumBlocks(TRangeWork& work, const TParam& param, const TPageBuffer& buffer) {
    TBlockSummer summer(param);
    while (!ShouldStop(work)) {
        const std::uint64_t offset = work.next.fetch_add(kSumBlockBytes, std::memory_order_relaxed);
        if (offset >= work.bytes) {
            break;
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(work.bytes - offset, kSumBlockBytes));
        // Any shortfall (end of file, read error, a file that shrank meanwhile)
        // fails the whole run: a partial total is never a result.
        if (FileReadAt(work.file, work.begin + static_cast<std::int64_t>(offset), buffer.Data(),
                       want) != want) {
            work.shortRead.store(true, std::memory_order_relaxed);
            break;
        }
        summer.Add(buffer.Data(), want);
        if (work.monitor != nullptr) {
            work.monitor->Advance(want);
        }
    }
    return static_cast<std::uint64_t>(summer.Total());
}

}  // namespace

std::int64_t SumRange(const TParam& param, THandle file, TSumMonitor* monitor) {
    RequireSupportedUnit(param.UnitSize);
    if (!FileSeek(file, param.BeginAddress)) {
        throw ESumError(msg::kBadBegin);
    }
    // A unit-by-unit reader goes on while its position is not past the end, so
    // it reads ceil(length / unit) units; count them the same way, in 64 bits.
    const std::int64_t length =
        std::int64_t{param.EndAddress} - std::int64_t{param.BeginAddress} + 1;
    if (length <= 0) {
        return 0;
    }
    const std::int64_t unit = param.UnitSize;
    TRangeWork work{file, param.BeginAddress,
                    static_cast<std::uint64_t>((length + unit - 1) / unit * unit), monitor};
    if (monitor != nullptr) {
        monitor->Begin(work.bytes);
    }
    FileAdviseSequential(file);

    // Blocks start at the range's start, so each holds whole units, and the
    // two shares of the total add up in any order.
    const TPageBuffer buffer(kSumBlockBytes);
    std::uint64_t total = 0;
    std::optional<TPageBuffer> helperBuffer;
    std::thread helper;
    std::uint64_t helperTotal = 0;
    if (work.bytes > kSumBlockBytes && std::thread::hardware_concurrency() != 1) {
        helperBuffer.emplace(kSumBlockBytes);
        try {
            helper = std::thread([&] { helperTotal = SumBlocks(work, param, *helperBuffer); });
        } catch (const std::system_error&) {
            // No second thread to be had: this one reads everything.
        }
    }
    total = SumBlocks(work, param, buffer);
    if (helper.joinable()) {
        helper.join();
        total += helperTotal;
    }
    if (monitor != nullptr && monitor->Cancelled()) {
        throw ESumCancelled();
    }
    if (work.shortRead.load(std::memory_order_relaxed)) {
        throw ESumError(msg::kBadEnd);
    }
    return static_cast<std::int64_t>(total);
}

std::int64_t SumOpenFile(const TParam& param, const TOpenFile& file, TSumMonitor* monitor) {
    const std::int64_t total = SumRange(param, file.Handle(), monitor);
    file.RequireUnchanged();
    return total;
}

std::int64_t SumFile(const TParam& param, TSumMonitor* monitor) {
    const TOpenFile file(param.TargetFileName);
    return SumOpenFile(param, file, monitor);
}

}  // namespace kestrum
