// What tells whether the bytes of a file stayed as they were between two reads
// of them, for kestrum-sum --twice: a fingerprint of each block of a range,
// taken as the block is read. Where the fingerprints of two reads agree block
// by block, each block held the same bytes at its second read as at its
// first, so the first read's total is that of the file as it was at one
// moment, the end of the first read (but for a change undone before the
// second read reached its block, or a chance collision, about one in 2^64 per
// block). The check the file's watch and stamp make cannot see every change;
// this one reads the bytes again, which costs a second read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SumMonitor.h"
#include "platform/File.h"

namespace kestrum {

// One fingerprint per block of kSumBlockBytes from the range's start, in file order.
using TFingerprints = std::vector<std::uint64_t>;

// The fingerprint of one block's bytes: any change of them changes it (but
// for a collision).
std::uint64_t BlockFingerprint(const std::uint8_t* bytes, std::size_t count);

// Reads bytes bytes of file from begin on, on the sum's readers, and gives each
// block's fingerprint. Reports to the monitor (its progress starts anew) and
// throws ESumCancelled at its Cancel; a read that fails is told as a sum's run
// tells it (ThrowShortRange).
TFingerprints ReadFingerprints(THandle file, std::int64_t begin, std::uint64_t bytes,
                               TSumMonitor* monitor = nullptr);

// The fingerprints of a whole file, opened by name (without a watch) and
// closed again.
TFingerprints FingerprintFile(const std::string& fileName, TSumMonitor* monitor = nullptr);

// Throws ESumError(kChangedDuringSum) unless both reads found the same bytes.
void RequireSameBytes(const TFingerprints& first, const TFingerprints& second);

}  // namespace kestrum
