#include "engine/RangeReader.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Messages.h"
#include "engine/PageBuffer.h"

namespace kestrum {

namespace {

// The blocks of a range, handed out in file order to the threads that read it.
struct TRangeWork {
    THandle file;
    std::int64_t begin;
    std::uint64_t bytes;
    bool rotating;  // asked only where the system cannot tell what its cache holds
    const TBlockSink& sink;
    TSumMonitor* monitor;
    const std::function<void()>& shortReadSink;
    std::size_t blockBytes;
    std::atomic<std::uint64_t> next{0};  // offset of the next block to take
    std::atomic<bool> shortRead{false};
    std::mutex failureLock{};
    std::string failure{};              // the system's reason for the first read that failed
    std::atomic<bool> fromDisk{false};  // a block had to come from a disk
};

bool ShouldStop(const TRangeWork& work, int reader) {
    return work.shortRead.load(std::memory_order_relaxed) ||
           (work.monitor != nullptr && work.monitor->Cancelled()) ||
           (reader >= kDiskReaders && work.fromDisk.load(std::memory_order_relaxed));
}

// Reads one block: first what the file cache holds, which tells whether the
// rest has to come from a disk. Returns how many bytes arrived.
std::size_t ReadBlock(TRangeWork& work, std::int64_t at, std::uint8_t* data, std::size_t want) {
    std::size_t got = FileReadAtCached(work.file, at, data, want);
    bool fromDisk = false;
    if (got == kCacheUnknown) {
        got = FileReadAt(work.file, at, data, want);
        fromDisk = work.rotating;
    } else if (got < want) {
        const std::size_t rest =
            FileReadAt(work.file, at + static_cast<std::int64_t>(got), data + got, want - got);
        fromDisk = rest > 0;  // nothing more at all: the file ends there
        got += rest;
    }
    if (fromDisk) {
        work.fromDisk.store(true, std::memory_order_relaxed);
    }
    return got;
}

void ReadBlocks(TRangeWork& work, int reader, const TPageBuffer& buffer) {
    while (!ShouldStop(work, reader)) {
        const std::uint64_t offset =
            work.next.fetch_add(work.blockBytes, std::memory_order_relaxed);
        if (offset >= work.bytes) {
            break;
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(work.bytes - offset, work.blockBytes));
        // Any shortfall (end of file, read error, a file that shrank meanwhile)
        // fails the whole range: a partial total is never a result.
        if (ReadBlock(work, work.begin + static_cast<std::int64_t>(offset), buffer.Data(), want) !=
            want) {
            const std::string reason = FileReadFailure();
            const std::lock_guard lock(work.failureLock);
            if (work.failure.empty()) {
                work.failure = reason;
            }
            work.shortRead.store(true, std::memory_order_relaxed);
            if (work.shortReadSink) {
                work.shortReadSink();
            }
            break;
        }
        work.sink(reader, offset, buffer.Data(), want);
        if (work.monitor != nullptr) {
            work.monitor->Advance(want);
        }
    }
}

}  // namespace

int ReadersFor(std::uint64_t bytes) {
    const std::uint64_t blocks =
        std::max<std::uint64_t>(1, (bytes + kSumBlockBytes - 1) / kSumBlockBytes);
    return static_cast<int>(std::min<std::uint64_t>(
        blocks, static_cast<std::uint64_t>(std::clamp(UsableProcessors(), 1, kMostReaders))));
}

bool ReadRange(THandle file, std::int64_t begin, std::uint64_t bytes, int readers,
               const TBlockSink& sink, TSumMonitor* monitor, std::string* failure) {
    TRangeOptions options;
    options.Monitor = monitor;
    options.Failure = failure;
    return ReadRange(file, begin, bytes, readers, sink, options);
}

bool ReadRange(THandle file, std::int64_t begin, std::uint64_t bytes, int readers,
               const TBlockSink& sink, const TRangeOptions& options) {
    const std::size_t blockBytes = options.BlockBytes;
    const std::uint64_t blocks = (bytes + blockBytes - 1) / blockBytes;
    readers = static_cast<int>(
        std::clamp<std::uint64_t>(blocks, 1, static_cast<std::uint64_t>(std::max(readers, 1))));
    TRangeWork work{file,
                    begin,
                    bytes,
                    readers > kDiskReaders && FileOnRotatingDisk(file),
                    sink,
                    options.Monitor,
                    options.ShortRead,
                    blockBytes};
    FileAdviseSequential(file);

    // Every buffer is made here, so that a lack of memory fails the call
    // rather than a thread; the threads then only read.
    std::vector<TPageBuffer> buffers;
    buffers.reserve(static_cast<std::size_t>(readers));
    for (int i = 0; i < readers; ++i) {
        buffers.emplace_back(blockBytes);
    }
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(readers - 1));
    try {
        for (int i = 1; i < readers; ++i) {
            helpers.emplace_back([&work, &buffers, i] {
                ReadBlocks(work, i, buffers[static_cast<std::size_t>(i)]);
            });
        }
    } catch (const std::system_error&) {
        // No more threads to be had: those that started read everything.
    }
    ReadBlocks(work, 0, buffers[0]);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (options.Failure != nullptr) {
        *options.Failure = work.failure;
    }
    return !work.shortRead.load(std::memory_order_relaxed);
}

void ThrowShortRange(THandle file, std::int64_t end, const std::string& failure) {
    // The end address is the cause only where the range ends past the file's
    // end; a read that failed, or a file that gave fewer bytes than its size,
    // is told as such.
    const std::int64_t size = FileStamp(file).Size;
    const bool pastTheEnd = size >= 0 && end > size;
    throw ESumError(failure.empty() && pastTheEnd ? std::string(msg::kBadEnd)
                                                  : CannotReadText(failure));
}

}  // namespace kestrum
