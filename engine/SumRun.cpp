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

// A block's CRC, its register started at 0, and how many bytes it fed.
struct TBlockCrc {
    std::uint64_t Register = 0;
    std::uint64_t Count = 0;
};

}  // namespace

std::uint64_t RangeBytes(const TParam& param) {
    // A unit-by-unit reader goes on while its position is not past the end, so
    // it reads ceil(length / unit) units; count them the same way, in 64 bits.
    const std::int64_t length =
        std::int64_t{param.EndAddress} - std::int64_t{param.BeginAddress} + 1;
    if (length <= 0 || param.UnitSize <= 0) {
        return 0;
    }
    const std::int64_t unit = param.UnitSize;
    return static_cast<std::uint64_t>((length + unit - 1) / unit * unit);
}

std::int64_t SumRange(const TParam& param, THandle file, TSumMonitor* monitor, int readers) {
    return RunRange(param, file, TRunExtras{}, monitor, readers).Total;
}

TRunTotals RunRange(const TParam& param, THandle file, const TRunExtras& extras,
                    TSumMonitor* monitor, int readers) {
    RequireSupportedUnit(param.UnitSize);
    if (!FileSeek(file, param.BeginAddress)) {
        throw ESumError(msg::kBadBegin);
    }
    const std::uint64_t bytes = RangeBytes(param);
    if (bytes == 0) {
        return {0, extras.Crc != nullptr ? extras.Crc->Value(extras.Crc->Start()) : 0};
    }
    if (monitor != nullptr) {
        monitor->Begin(bytes);
    }
    if (readers <= 0) {
        readers = ReadersFor(bytes);
    }
    // Blocks start at the range's start, so each holds whole units, and the
    // readers' shares of the total add up in any order.
    std::vector<TShare> shares(static_cast<std::size_t>(readers), TShare(param));
    // One place per block, each written by the one reader that read it.
    std::vector<TBlockCrc> crcs(
        extras.Crc != nullptr ? (bytes + kSumBlockBytes - 1) / kSumBlockBytes : 0);
    const int crcUnit = CrcUnitBytes(param);
    if (extras.Fingerprints != nullptr) {
        extras.Fingerprints->assign((bytes + kSumBlockBytes - 1) / kSumBlockBytes, 0);
    }
    std::string failure;
    const bool whole = ReadRange(
        file, param.BeginAddress, bytes, readers,
        [&](int reader, std::uint64_t offset, const std::uint8_t* data, std::size_t count) {
            if (extras.Fingerprints != nullptr) {
                (*extras.Fingerprints)[offset / kSumBlockBytes] = BlockFingerprint(data, count);
            }
            TBlockSummer& summer = shares[static_cast<std::size_t>(reader)].summer;
            const TKeptParts kept = KeptParts(extras, offset, count);
            const std::uint8_t* second = data + kept.SecondOffset;
            summer.Add(data, static_cast<std::size_t>(kept.FirstCount));
            summer.Add(second, static_cast<std::size_t>(kept.SecondCount));
            if (extras.Crc != nullptr) {
                const TCrc& crc = *extras.Crc;
                TBlockCrc& block = crcs[offset / kSumBlockBytes];
                block.Register =
                    crc.Add(crc.Add(0, data, static_cast<std::size_t>(kept.FirstCount), crcUnit),
                            second, static_cast<std::size_t>(kept.SecondCount), crcUnit);
                block.Count = kept.FirstCount + kept.SecondCount;
            }
        },
        monitor, &failure);
    if (monitor != nullptr && monitor->Cancelled()) {
        throw ESumCancelled();
    }
    if (!whole) {
        ThrowShortRange(file, param.BeginAddress + static_cast<std::int64_t>(bytes), failure);
    }
    std::uint64_t total = 0;
    for (const TShare& share : shares) {
        total += static_cast<std::uint64_t>(share.summer.Total());
    }
    TRunTotals totals{static_cast<std::int64_t>(total), 0};
    if (extras.Crc != nullptr) {
        std::uint64_t reg = extras.Crc->Start();
        for (const TBlockCrc& block : crcs) {
            reg = extras.Crc->Append(reg, block.Register, block.Count);
        }
        totals.Crc = extras.Crc->Value(reg);
    }
    return totals;
}

TRunTotals RunOpenFile(const TParam& param, const TOpenFile& file, const TRunExtras& extras,
                       TSumMonitor* monitor) {
    TRunTotals totals;
    try {
        totals = RunRange(param, file.Handle(), extras, monitor);
    } catch (const ESumError&) {
        file.RequireUnchanged();
        throw;
    }
    file.RequireUnchanged();
    return totals;
}

TRunTotals RunFile(const TParam& param, const TRunExtras& extras, TSumMonitor* monitor) {
    const TOpenFile file(param.TargetFileName);
    return RunOpenFile(param, file, extras, monitor);
}

std::int64_t SumOpenFile(const TParam& param, const TOpenFile& file, TSumMonitor* monitor) {
    return RunOpenFile(param, file, TRunExtras{}, monitor).Total;
}

std::int64_t SumFile(const TParam& param, TSumMonitor* monitor) {
    return RunFile(param, TRunExtras{}, monitor).Total;
}

}  // namespace kestrum
