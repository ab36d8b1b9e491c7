#include "engine/ImageSum.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/BlockSummer.h"
#include "engine/ImageMessages.h"
#include "engine/Messages.h"
#include "engine/RangeReader.h"
#include "engine/UnitReader.h"
#include "engine/UnitSize.h"

namespace kestrum {

namespace {

// Takes the range's bytes piece by piece, data and fill in turn, and adds them
// up unit by unit, into the CRC too when there is one. A unit that a piece
// boundary cuts is put together in a small carry; whole units of fill are
// counted at once, all being alike.
class TPieceSummer {
public:
    TPieceSummer(const TParam& param, const TCrc* crc)
        : param_(param),
          unit_(static_cast<std::size_t>(param.UnitSize)),
          crcUnit_(CrcUnitBytes(param)),
          blocks_(param),
          crc_(crc),
          crcRegister_(crc != nullptr ? crc->Start() : 0) {}

    void AddData(const std::uint8_t* bytes, std::size_t count) {
        while (carried_ > 0 && count > 0) {
            Carry(*bytes++);
            --count;
        }
        const std::size_t whole = count - count % unit_;
        if (whole > 0) {
            // A large piece on the threads the raw sum would read it on.
            const int threads = ReadersFor(whole);
            if (threads > 1) {
                partsTotal_ +=
                    static_cast<std::uint64_t>(SumUnitsOnThreads(param_, bytes, whole, threads));
            } else {
                blocks_.Add(bytes, whole);
            }
            if (crc_ != nullptr) {
                crcRegister_ = crc_->Add(crcRegister_, bytes, whole, crcUnit_);
            }
        }
        for (std::size_t i = whole; i < count; ++i) {
            Carry(bytes[i]);
        }
    }

    void AddFill(std::uint8_t fill, std::uint64_t count) {
        while (carried_ > 0 && count > 0) {
            Carry(fill);
            --count;
        }
        const std::uint8_t unit[4] = {fill, fill, fill, fill};
        const std::uint64_t whole = count - count % unit_;
        // Wrapping unsigned arithmetic; the true total fits in 64 bits.
        fillTotal_ += whole / unit_ * static_cast<std::uint64_t>(DecodeUnit(param_, unit));
        if (crc_ != nullptr) {
            // A unit of fill reads the same in either order.
            crcRegister_ = crc_->AddFill(crcRegister_, fill, whole);
        }
        for (std::uint64_t i = whole; i < count; ++i) {
            Carry(fill);
        }
    }

    std::int64_t Total() const {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(blocks_.Total()) + fillTotal_ +
                                         partsTotal_);
    }

    std::uint64_t Crc() const { return crc_ != nullptr ? crc_->Value(crcRegister_) : 0; }

private:
    void Carry(std::uint8_t byte) {
        // carried_ stays below the unit size, 4 at most; the mask tells the
        // compiler so.
        carry_[carried_ & 3] = byte;
        ++carried_;
        if (carried_ == unit_) {
            blocks_.Add(carry_, unit_);
            if (crc_ != nullptr) {
                crcRegister_ = crc_->Add(crcRegister_, carry_, unit_, crcUnit_);
            }
            carried_ = 0;
        }
    }

    const TParam& param_;
    std::size_t unit_;
    int crcUnit_;
    TBlockSummer blocks_;
    const TCrc* crc_;
    std::uint64_t crcRegister_;
    std::uint8_t carry_[4] = {};
    std::size_t carried_ = 0;
    std::uint64_t fillTotal_ = 0;
    std::uint64_t partsTotal_ = 0;  // of the pieces added on several threads
};

// Calls data(segment, first, count) and gap(count) for the pieces of the
// range in address order.
template <typename OnData, typename OnGap>
void WalkRange(const TMemoryImage& image, TAddressRange range, OnData data, OnGap gap) {
    const std::vector<TImageSegment>& segments = image.Segments();
    const std::uint64_t end = std::uint64_t{range.Last} + 1;
    std::uint64_t at = range.First;
    for (std::size_t i = image.SegmentFrom(range.First); at < end; ++i) {
        if (i == segments.size() || segments[i].Address >= end) {
            gap(at, end - at);
            return;
        }
        const TImageSegment& segment = segments[i];
        if (at < segment.Address) {
            if (!gap(at, segment.Address - at)) {
                return;
            }
            at = segment.Address;
        }
        const std::uint64_t stop = std::min(end, segment.Address + segment.Size);
        data(image.Bytes(segment) + (at - segment.Address), static_cast<std::size_t>(stop - at));
        at = stop;
    }
}

}  // namespace

TAddressRange ImageRange(const TParam& param) {
    return {static_cast<std::uint32_t>(param.BeginAddress),
            static_cast<std::uint32_t>(param.EndAddress)};
}

TSumResult SumImage(const TMemoryImage& image, const TParam& param, std::uint8_t fill) {
    return SumImage(image, param, fill, TRunExtras{});
}

TSumResult SumImage(const TMemoryImage& image, const TParam& param, std::uint8_t fill,
                    const TRunExtras& extras) {
    RequireSupportedUnit(param.UnitSize);
    TPieceSummer summer(param, extras.Crc);
    TSumResult result;
    bool anyData = false;
    std::uint64_t offset = 0;  // of the next piece, from the range's start
    WalkRange(
        image, ImageRange(param),
        [&](const std::uint8_t* bytes, std::size_t count) {
            const TKeptParts kept = KeptParts(extras, offset, count);
            summer.AddData(bytes, static_cast<std::size_t>(kept.FirstCount));
            summer.AddData(bytes + kept.SecondOffset, static_cast<std::size_t>(kept.SecondCount));
            offset += count;
            anyData = true;
        },
        [&](std::uint64_t, std::uint64_t count) {
            const TKeptParts kept = KeptParts(extras, offset, count);
            summer.AddFill(fill, kept.FirstCount);
            summer.AddFill(fill, kept.SecondCount);
            result.Filled += kept.FirstCount + kept.SecondCount;
            offset += count;
            return true;
        });
    if (!anyData) {
        throw ESumError(msg::kImageNoData);
    }
    result.Total = summer.Total();
    if (extras.Crc != nullptr) {
        result.Crc = SumCrc(*extras.Crc, summer.Crc());
    }
    return result;
}

std::optional<TAddressRange> FirstGap(const TMemoryImage& image, TAddressRange range) {
    std::optional<TAddressRange> found;
    WalkRange(
        image, range, [](const std::uint8_t*, std::size_t) {},
        [&](std::uint64_t at, std::uint64_t count) {
            found = TAddressRange{static_cast<std::uint32_t>(at),
                                  static_cast<std::uint32_t>(at + count - 1)};
            return false;
        });
    return found;
}

std::int64_t ImageUnit(const TMemoryImage& image, const TParam& param, std::uint32_t address,
                       std::uint8_t fill) {
    RequireSupportedUnit(param.UnitSize);
    std::uint8_t unit[4];
    // Bounded by the buffer as well: the compiler cannot tell that the check
    // above keeps the unit within it.
    for (std::size_t k = 0; k < std::size(unit) && k < static_cast<std::size_t>(param.UnitSize);
         ++k) {
        unit[k] = image.ByteAt(address + static_cast<std::uint32_t>(k)).value_or(fill);
    }
    if (param.LittleEndian) {
        ReverseUnitBytes(param, unit);
    }
    return DecodeUnit(param, unit);
}

}  // namespace kestrum
