#include "engine/SumRun.h"

#include <vector>

#include "engine/BlockSummer.h"
#include "engine/Messages.h"
#include "engine/RangeReader.h"
#include "engine/UnitSize.h"

namespace kestrum {

namespace {

// Each reader's share of the total, a cache line of its own so that readers
// adding at once do not take turns at one line.
struct alignas(64) TShare {
    explicit TShare(const TParam& param) : summer(param) {}
    TBlockSummer summer;
};

}  // namespace

std::int64_t SumRange(const TParam& param, THandle file, TSumMonitor* monitor, int readers) {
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
    const auto bytes = static_cast<std::uint64_t>((length + unit - 1) / unit * unit);
    if (monitor != nullptr) {
        monitor->Begin(bytes);
    }
    if (readers <= 0) {
        readers = ReadersFor(bytes);
    }
    // Blocks start at the range's start, so each holds whole units, and the
    // readers' shares of the total add up in any order.
    std::vector<TShare> shares(static_cast<std::size_t>(readers), TShare(param));
    const bool whole = ReadRange(
        file, param.BeginAddress, bytes, readers,
        [&shares](int reader, const std::uint8_t* data, std::size_t count) {
            shares[static_cast<std::size_t>(reader)].summer.Add(data, count);
        },
        monitor);
    if (monitor != nullptr && monitor->Cancelled()) {
        throw ESumCancelled();
    }
    if (!whole) {
        throw ESumError(msg::kBadEnd);
    }
    std::uint64_t total = 0;
    for (const TShare& share : shares) {
        total += static_cast<std::uint64_t>(share.summer.Total());
    }
    return static_cast<std::int64_t>(total);
}

std::int64_t SumOpenFile(const TParam& param, const TOpenFile& file, TSumMonitor* monitor) {
    std::int64_t total = 0;
    try {
        total = SumRange(param, file.Handle(), monitor);
    } catch (const ESumError&) {
        file.RequireUnchanged();
        throw;
    }
    file.RequireUnchanged();
    return total;
}

std::int64_t SumFile(const TParam& param, TSumMonitor* monitor) {
    const TOpenFile file(param.TargetFileName);
    return SumOpenFile(param, file, monitor);
}

}  // namespace kestrum
