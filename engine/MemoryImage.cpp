#include "engine/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/Messages.h"

namespace kestrum {

namespace {

// Grows the buffer without clearing what it adds, then copies: the bytes in
// one go rather than one by one, as an insert through the allocator would.
void Append(TImageBytes& out, const std::uint8_t* bytes, std::size_t count) {
    const std::size_t at = out.size();
    out.resize(at + count);
    std::memcpy(out.data() + at, bytes, count);
}

}  // namespace

std::size_t TMemoryImage::SegmentFrom(std::uint32_t address) const {
    const auto found = std::lower_bound(
        segments_.begin(), segments_.end(), address,
        [](const TImageSegment& segment, std::uint32_t a) { return segment.Last() < a; });
    return static_cast<std::size_t>(found - segments_.begin());
}

std::optional<std::uint8_t> TMemoryImage::ByteAt(std::uint32_t address) const {
    const std::size_t index = SegmentFrom(address);
    if (index == segments_.size() || segments_[index].Address > address) {
        return std::nullopt;
    }
    const TImageSegment& segment = segments_[index];
    return Bytes(segment)[address - segment.Address];
}

TImageBuilder::TImageBuilder(std::uint64_t expectedBytes) {
    bytes_.reserve(static_cast<std::size_t>(std::min(expectedBytes, kMaxImageBytes)));
}

void TImageBuilder::Add(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (bytes_.size() + count > kMaxImageBytes) {
        throw ESumError(msg::kImageTooLarge);
    }
    const bool followsOn = !runs_.empty() && runs_.back().Address + runs_.back().Size == address &&
                           runs_.back().Offset + runs_.back().Size == bytes_.size();
    if (followsOn) {
        runs_.back().Size += count;
    } else {
        runs_.push_back({address, count, bytes_.size()});
    }
    Append(bytes_, bytes, count);
}

TMemoryImage TImageBuilder::Finish() && {
    TMemoryImage image;
    image.notes_ = std::move(notes_);
    std::vector<TImageSegment>& segments = image.segments_;

    bool ordered = true;
    for (std::size_t i = 1; i < runs_.size() && ordered; ++i) {
        ordered = runs_[i].Address >= runs_[i - 1].Address + runs_[i - 1].Size;
    }
    if (ordered) {
        // The bytes are already in address order: only touching runs to join.
        for (const TImageSegment& run : runs_) {
            if (!segments.empty() &&
                segments.back().Address + segments.back().Size == run.Address) {
                segments.back().Size += run.Size;
            } else {
                segments.push_back(run);
            }
        }
        image.bytes_ = std::move(bytes_);
        return image;
    }

    // Runs in address order (file order among equal starts), copied into a
    // new buffer; each run can only overlap the segment being built, which
    // holds everything up to the highest end so far.
    std::vector<std::size_t> order(runs_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return runs_[a].Address < runs_[b].Address;
    });
    TImageBytes& out = image.bytes_;
    out.reserve(bytes_.size());
    for (const std::size_t index : order) {
        const TImageSegment& run = runs_[index];
        const std::uint8_t* bytes = bytes_.data() + run.Offset;
        const std::uint64_t end = run.Address + run.Size;
        if (!segments.empty()) {
            TImageSegment& segment = segments.back();
            const std::uint64_t segmentEnd = segment.Address + segment.Size;
            if (run.Address < segmentEnd) {
                const std::size_t shared =
                    static_cast<std::size_t>(std::min(end, segmentEnd) - run.Address);
                const std::uint8_t* held =
                    out.data() + segment.Offset + (run.Address - segment.Address);
                const auto differ = std::mismatch(bytes, bytes + shared, held);
                if (differ.first != bytes + shared) {
                    throw TImageConflict{
                        static_cast<std::uint32_t>(run.Address + (differ.first - bytes))};
                }
                if (end > segmentEnd) {
                    Append(out, bytes + (segmentEnd - run.Address),
                           static_cast<std::size_t>(end - segmentEnd));
                    segment.Size = end - segment.Address;
                }
                continue;
            }
            if (run.Address == segmentEnd) {
                Append(out, bytes, static_cast<std::size_t>(run.Size));
                segment.Size += run.Size;
                continue;
            }
        }
        segments.push_back({run.Address, run.Size, out.size()});
        Append(out, bytes, static_cast<std::size_t>(run.Size));
    }
    return image;
}

}  // namespace kestrum
