// The memory that a firmware file describes: the address ranges that hold
// data, each with its bytes, and nothing for the gaps between them.
//
// All data bytes live in one buffer, in address order; a segment is a run of
// consecutive addresses and the place of its bytes in that buffer. So an image
// costs its data bytes plus one small record per segment, however far apart the
// segments lie: a range of the whole 4 GiB address space costs nothing extra.
//
// A parser hands its records to a TImageBuilder in file order. Records that
// follow on from the one before (nearly every record of a real file) only
// extend the last run; any others start a run of their own and are sorted into
// place when the image is finished, where overlaps are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrum {

// The bytes of an image. Growing the buffer leaves the new bytes as they are
// rather than clearing them, so that a reading that writes its data in place
// (several threads at once) touches each page once, when it writes it.
template <typename T>
struct TUnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TUnclearedAllocator<U>;
    };
    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using TImageBytes = std::vector<std::uint8_t, TUnclearedAllocator<std::uint8_t>>;

// The most data bytes an image may hold; a larger one is refused
// (msg::kImageTooLarge) before its memory is taken.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;

struct TImageSegment {
    std::uint32_t Address = 0;  // first address
    std::uint64_t Size = 0;     // bytes, at least 1
    std::size_t Offset = 0;     // where its bytes start in the image's buffer

    std::uint32_t Last() const { return static_cast<std::uint32_t>(Address + Size - 1); }
};

// What a reading left out of the file or found missing in it, which is no
// failure but is told beside the data (the window's info rows, --info).
struct TImageNote {
    enum class EKind {
        LeftOut,      // an ELF piece above FFFFFFFF: What names it, First..Last its addresses
        NoEndRecord,  // the file ends without its end record
        AfterEnd,     // Line: the first line after the end record that holds something
    };
    EKind Kind = EKind::LeftOut;
    std::string What;
    std::uint64_t First = 0;
    std::uint64_t Last = 0;
    std::uint64_t Line = 0;
    bool operator==(const TImageNote&) const = default;
};

class TMemoryImage {
public:
    // Sorted by address; no two overlap or touch.
    const std::vector<TImageSegment>& Segments() const { return segments_; }
    const std::uint8_t* Bytes(const TImageSegment& segment) const {
        return bytes_.data() + segment.Offset;
    }
    std::uint64_t DataBytes() const { return bytes_.size(); }
    bool Empty() const { return segments_.empty(); }
    // The first and last address that hold data; only for an image that is not empty.
    std::uint32_t First() const { return segments_.front().Address; }
    std::uint32_t Last() const { return segments_.back().Last(); }

    // The index of the first segment that ends at or after address (the one
    // holding it, or the next one); Segments().size() when there is none.
    std::size_t SegmentFrom(std::uint32_t address) const;
    // The byte at address, or nothing where the image has no data.
    std::optional<std::uint8_t> ByteAt(std::uint32_t address) const;

    // In the order the reading met them.
    const std::vector<TImageNote>& Notes() const { return notes_; }

private:
    friend class TImageBuilder;
    std::vector<TImageSegment> segments_;
    std::vector<TImageNote> notes_;
    TImageBytes bytes_;
};

// Thrown by TImageBuilder::Finish when two records give one address different
// bytes; the parser that knows the records' lines turns it into the user's text.
struct TImageConflict {
    std::uint32_t Address;
};

class TImageBuilder {
public:
    // expectedBytes: how many data bytes the file can hold at most, so that the
    // buffer is taken once (capped at kMaxImageBytes). What the data do not
    // fill of it is never touched, so it costs address space, not memory; it
    // is not given back, since that would copy all the data once more.
    explicit TImageBuilder(std::uint64_t expectedBytes);
    // The runs of a reading that put the bytes in place itself: in file order,
    // Offset into bytes, as Add would have made them.
    TImageBuilder(TImageBytes bytes, std::vector<TImageSegment> runs)
        : runs_(std::move(runs)), bytes_(std::move(bytes)) {}

    // Adds count bytes at address; address + count - 1 must not pass FFFFFFFF
    // (the parsers test it, for their own texts). Throws
    // ESumError(kImageTooLarge) past the cap.
    void Add(std::uint32_t address, const std::uint8_t* bytes, std::size_t count);
    void Note(TImageNote note) { notes_.push_back(std::move(note)); }

    // The image, segments sorted and merged. Throws TImageConflict when records
    // overlap with different bytes; equal bytes at one address are fine.
    TMemoryImage Finish() &&;

private:
    std::vector<TImageSegment> runs_;  // in the order added; Offset into bytes_
    TImageBytes bytes_;
    std::vector<TImageNote> notes_;
};

}  // namespace kestrum
