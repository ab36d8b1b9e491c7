#include "engine/ElfSum.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/BlockSummer.h"
#include "engine/ElfLayout.h"
#include "engine/ImageMessages.h"
#include "engine/Messages.h"
#include "engine/RangeReader.h"
#include "engine/UnitReader.h"
#include "engine/UnitSize.h"

namespace kestrum {

namespace {

// A stretch of the range that a piece gives: where its bytes lie in the file,
// and where they go, from the range's start.
struct TPart {
    std::uint64_t FileOffset;
    std::uint64_t RangeOffset;
    std::uint64_t Size;
};

// A unit's value is the sum of what each of its bytes adds at its place
// (the most significant one signed, for signed units), so a block that
// starts or ends inside a unit adds its cut bytes one by one.
class TPlaceValues {
public:
    explicit TPlaceValues(const TParam& param) : param_(param) {}
    std::uint64_t Of(std::uint8_t byte, std::uint64_t rangeOffset) const {
        const auto unit = static_cast<std::size_t>(param_.UnitSize);
        const std::size_t place = static_cast<std::size_t>(rangeOffset % unit);
        std::uint8_t bytes[4] = {};
        // DecodeUnit reads the most significant byte first.
        bytes[(param_.LittleEndian ? unit - 1 - place : place) & 3] = byte;
        return static_cast<std::uint64_t>(DecodeUnit(param_, bytes));
    }

private:
    const TParam& param_;
};

// Each reader's share of the total, a cache line of its own.
struct alignas(64) TShare {
    explicit TShare(const TParam& param) : summer(param) {}
    TBlockSummer summer;
    std::uint64_t cut = 0;  // what the bytes of cut units add, wrapping
};

void AddBlock(TShare& share, const TPlaceValues& values, std::size_t unit,
              std::uint64_t rangeOffset, const std::uint8_t* bytes, std::size_t count) {
    const std::size_t head =
        std::min(count, static_cast<std::size_t>((unit - rangeOffset % unit) % unit));
    for (std::size_t i = 0; i < head; ++i) {
        share.cut += values.Of(bytes[i], rangeOffset + i);
    }
    const std::size_t whole = (count - head) / unit * unit;
    share.summer.Add(bytes + head, whole);
    for (std::size_t i = head + whole; i < count; ++i) {
        share.cut += values.Of(bytes[i], rangeOffset + i);
    }
}

// What count bytes of fill from rangeOffset on add.
std::uint64_t FillValue(const TPlaceValues& values, std::size_t unit, std::uint8_t fill,
                        std::uint64_t rangeOffset, std::uint64_t count) {
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < unit && k < count; ++k) {
        // The bytes at rangeOffset + k, + k + unit, ... share a place.
        const std::uint64_t many = (count - k + unit - 1) / unit;
        total += many * values.Of(fill, rangeOffset + k);
    }
    return total;
}

// The pieces' stretches within the range, in address order; nothing when two
// pieces share an address.
std::optional<std::vector<TPart>> PartsOf(std::vector<TElfPiece> pieces, TAddressRange range) {
    std::sort(pieces.begin(), pieces.end(),
              [](const TElfPiece& a, const TElfPiece& b) { return a.Address < b.Address; });
    std::vector<TPart> parts;
    const std::uint64_t end = std::uint64_t{range.Last} + 1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TElfPiece& piece = pieces[i];
        if (i + 1 < pieces.size() && piece.Address + piece.Size > pieces[i + 1].Address) {
            return std::nullopt;
        }
        const std::uint64_t first = std::max<std::uint64_t>(piece.Address, range.First);
        const std::uint64_t stop = std::min(piece.Address + piece.Size, end);
        if (first < stop) {
            parts.push_back(
                {piece.Offset + (first - piece.Address), first - range.First, stop - first});
        }
    }
    return parts;
}

TElfSum SumParts(const TOpenFile& file, const TParam& param, std::uint8_t fill,
                 const std::vector<TPart>& parts, TSumMonitor* monitor) {
    const TAddressRange range = ImageRange(param);
    const auto unit = static_cast<std::size_t>(param.UnitSize);
    const TPlaceValues values(param);
    std::uint64_t dataBytes = 0;
    for (const TPart& part : parts) {
        dataBytes += part.Size;
    }
    if (monitor != nullptr) {
        monitor->Begin(dataBytes);
    }
    const int readers = ReadersFor(dataBytes);
    std::vector<TShare> shares(static_cast<std::size_t>(readers), TShare(param));
    std::string failure;
    for (const TPart& part : parts) {
        const bool whole = ReadRange(
            file.Handle(), static_cast<std::int64_t>(part.FileOffset), part.Size, readers,
            [&](int reader, std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) {
                AddBlock(shares[static_cast<std::size_t>(reader)], values, unit,
                         part.RangeOffset + offset, bytes, count);
            },
            monitor, &failure);
        if (monitor != nullptr && monitor->Cancelled()) {
            throw ESumCancelled();
        }
        if (!whole) {
            // The layout had the pieces inside the file: a read that failed,
            // or a file cut short since, which the caller tells as changed.
            throw ESumError(CannotReadText(failure));
        }
    }

    TElfSum sum;
    std::uint64_t total = 0;
    const auto gap = [&](std::uint64_t rangeOffset, std::uint64_t count) {
        if (count == 0) {
            return;
        }
        if (!sum.FirstGap) {
            sum.FirstGap =
                TAddressRange{static_cast<std::uint32_t>(range.First + rangeOffset),
                              static_cast<std::uint32_t>(range.First + rangeOffset + count - 1)};
        }
        sum.Result.Filled += count;
        total += FillValue(values, unit, fill, rangeOffset, count);
    };
    std::uint64_t at = 0;
    for (const TPart& part : parts) {
        gap(at, part.RangeOffset - at);
        at = part.RangeOffset + part.Size;
    }
    gap(at, std::uint64_t{range.Last} - range.First + 1 - at);
    for (const TShare& share : shares) {
        total += static_cast<std::uint64_t>(share.summer.Total()) + share.cut;
    }
    sum.Result.Total = static_cast<std::int64_t>(total);
    return sum;
}

}  // namespace

std::optional<TElfSum> SumElfInPlace(const TOpenFile& file, const TParam& param, std::uint8_t fill,
                                     TSumMonitor* monitor) {
    RequireSupportedUnit(param.UnitSize);
    try {
        const TElfLayout layout = ReadElfLayout(TFileSource(file.Handle()));
        const std::optional<std::vector<TPart>> parts = PartsOf(layout.Loaded, ImageRange(param));
        if (!parts) {
            return std::nullopt;
        }
        if (parts->empty()) {
            throw ESumError(msg::kImageNoData);
        }
        TElfSum sum = SumParts(file, param, fill, *parts, monitor);
        file.RequireUnchanged();
        return sum;
    } catch (const ESumError&) {
        // A change wins over the failure it may have caused.
        file.RequireUnchanged();
        throw;
    }
}

std::optional<TElfSum> SumElfFile(const std::string& fileName, const TParam& param,
                                  std::uint8_t fill, TSumMonitor* monitor) {
    const TOpenFile file(fileName);
    return SumElfInPlace(file, param, fill, monitor);
}

}  // namespace kestrum
