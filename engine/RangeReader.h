// Reads a range of an open file on several threads at once: each thread takes
// the next block, reads it into a page-aligned buffer of its own and hands it
// on while the bytes are still in that core's cache. The run adds the blocks
// up; the benchmark passes them by, to time what reading alone costs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/SumMonitor.h"
#include "platform/File.h"

namespace kestrum {

// How many bytes a reader reads at a time; each reader's whole buffer. The
// system's own (FileBlockBytes), fixed for the whole run of the program.
inline const std::size_t kSumBlockBytes = FileBlockBytes();

// Beyond eight readers a cached file was read no faster: the memory, not the
// cores, sets the pace then.
inline constexpr int kMostReaders = 8;

// Where reads go to a disk, two readers keep it busy (one reads while the
// other adds up) and read no further apart than a plain sequential read.
inline constexpr int kDiskReaders = 2;

// How many threads read a range of that many bytes: one per processor that the
// process may use, no more than kMostReaders and no more than it has blocks.
int ReadersFor(std::uint64_t bytes);

// Called on the reading thread with the block it read: reader is 0 for the
// calling thread, 1 ... readers - 1 for the others; offset is the block's
// from the range's start. The bytes are the reader's own buffer until the
// sink returns, which may write over them. Must not throw.
using TBlockSink =
    std::function<void(int reader, std::uint64_t offset, std::uint8_t* bytes, std::size_t count)>;

// Reads bytes bytes of file from begin on, in blocks of kSumBlockBytes handed
// out in file order, on as many as readers threads (the calling one among
// them; fewer when the system has no more to give), and passes each block to
// sink. Once a block has had to come from a disk (or, where the system cannot
// tell, when the file lies on a rotating disk), no more than kDiskReaders go
// on taking blocks: many reads at once would only scatter the disk's.
// Reports each block to the monitor and stops at its Cancel. Returns false when
// the file ended, or a read failed, inside the range: then not every block
// was passed on, and failure, when given, gets the system's reason for the
// first read that failed (FileReadFailure), or stays empty where the file
// only ended.
bool ReadRange(THandle file, std::int64_t begin, std::uint64_t bytes, int readers,
               const TBlockSink& sink, TSumMonitor* monitor = nullptr,
               std::string* failure = nullptr);

// ReadRange with the rest of what a reading may be given.
struct TRangeOptions {
    TSumMonitor* Monitor = nullptr;
    std::string* Failure = nullptr;
    // Called on the thread whose read fell short: a sink that waits for the
    // blocks before its own learns that one of them will never come.
    std::function<void()> ShortRead;
    // Each reader's buffer, and what it reads at a time.
    std::size_t BlockBytes = kSumBlockBytes;
};
bool ReadRange(THandle file, std::int64_t begin, std::uint64_t bytes, int readers,
               const TBlockSink& sink, const TRangeOptions& options);

// Throws the failure of a range [.., end) that could not be read whole
// (ReadRange's failure): ESumError(kBadEnd) where it ends past the end of the
// file, else ESumError(CannotReadText(failure)).
[[noreturn]] void ThrowShortRange(THandle file, std::int64_t end, const std::string& failure);

}  // namespace kestrum
