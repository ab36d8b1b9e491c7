#include "engine/Fingerprint.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/RangeReader.h"

namespace kestrum {

namespace {

constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15u;

// One step of a lane: a change of word changes the lane, whatever follows
// (both steps are one-to-one for a fixed word).
std::uint64_t Step(std::uint64_t lane, std::uint64_t word) {
    lane = (lane ^ word) * kOdd;
    return lane ^ (lane >> 29);
}

std::uint64_t Word(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

std::uint64_t BlockFingerprint(const std::uint8_t* bytes, std::size_t count) {
    // Four lanes side by side, which a core runs at once.
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    std::size_t at = 0;
    for (; at + 32 <= count; at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            lanes[lane] = Step(lanes[lane], Word(bytes + at + 8 * lane));
        }
    }
    for (; at < count; at += 8) {
        std::uint8_t rest[8] = {};
        std::memcpy(rest, bytes + at, std::min<std::size_t>(8, count - at));
        lanes[0] = Step(lanes[0], Word(rest));
    }
    std::uint64_t joined = Step(0, count);
    for (const std::uint64_t lane : lanes) {
        joined = Step(joined, lane);
    }
    return joined;
}

TFingerprints ReadFingerprints(THandle file, std::int64_t begin, std::uint64_t bytes,
                               TSumMonitor* monitor) {
    TFingerprints prints((bytes + kSumBlockBytes - 1) / kSumBlockBytes);
    if (monitor != nullptr) {
        monitor->Begin(bytes);
    }
    std::string failure;
    const bool whole = ReadRange(
        file, begin, bytes, ReadersFor(bytes),
        [&prints](int, std::uint64_t offset, const std::uint8_t* data, std::size_t count) {
            prints[offset / kSumBlockBytes] = BlockFingerprint(data, count);
        },
        monitor, &failure);
    if (monitor != nullptr && monitor->Cancelled()) {
        throw ESumCancelled();
    }
    if (!whole) {
        ThrowShortRange(file, begin + static_cast<std::int64_t>(bytes), failure);
    }
    return prints;
}

TFingerprints FingerprintFile(const std::string& fileName, TSumMonitor* monitor) {
    const TOpenFile file(fileName, TOpenFile::EWatch::None);
    const std::int64_t size = FileStamp(file.Handle()).Size;
    return ReadFingerprints(file.Handle(), 0, size > 0 ? static_cast<std::uint64_t>(size) : 0,
                            monitor);
}

void RequireSameBytes(const TFingerprints& first, const TFingerprints& second) {
    if (first != second) {
        throw ESumError(msg::kChangedDuringSum);
    }
}

}  // namespace kestrum
