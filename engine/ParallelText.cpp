#include "engine/ParallelText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ImageParsers.h"
#include "engine/ImageSource.h"
#include "engine/Messages.h"
#include "engine/RangeReader.h"
#include "engine/TextChunk.h"

namespace kestrum {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsTrailingBlank(char c) {
    return c == '\r' || c == ' ' || c == '\t';
}

// Where the first line of text that surely ends there ends, after its line
// end: an LF, or a CR that no LF follows (a CR last in text may be the first
// half of a CR LF). kNone when no line ends surely in text.
std::size_t AfterFirstLineEnd(const char* text, std::size_t n) {
    const auto* lf = static_cast<const char*>(std::memchr(text, '\n', n));
    const std::size_t before = lf ? static_cast<std::size_t>(lf - text) : n;
    for (const char* cr = static_cast<const char*>(std::memchr(text, '\r', before)); cr != nullptr;
         cr = static_cast<const char*>(
             std::memchr(cr + 1, '\r', before - static_cast<std::size_t>(cr + 1 - text)))) {
        const auto at = static_cast<std::size_t>(cr - text);
        if (at + 1 < n && text[at + 1] != '\n') {
            return at + 1;
        }
    }
    return lf ? before + 1 : kNone;
}

// Where the last line that surely ends in text ends, after its line end.
std::size_t AfterLastLineEnd(const char* text, std::size_t n) {
    for (std::size_t i = n; i-- > 0;) {
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < n && text[i + 1] != '\n')) {
            return i + 1;
        }
    }
    return kNone;
}

// Reads whole lines into the stretch as the line reader hands them out (an
// LF, a CR LF or a CR alone ends each; the last may have none where the file
// ends), without their line end and trailing blanks, passing over blank
// ones. False when a line is too long for a record or the format's line says
// no.
bool ReadLines(const char* text, std::size_t n, bool fileStart, TTextChunk& chunk,
               TChunkLine readLine) {
    std::size_t pos = 0;
    if (fileStart && n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        pos = 3;  // a UTF-8 byte order mark before the first line
    }
    while (pos < n) {
        const char* start = text + pos;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', n - pos));
        std::size_t length = lf ? static_cast<std::size_t>(lf - start) : n - pos;
        std::size_t next = pos + length + (lf ? 1 : 0);
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', length));
        if (cr != nullptr && cr + 1 != lf) {
            length = static_cast<std::size_t>(cr - start);
            next = pos + length + 1;
        }
        while (length > 0 && IsTrailingBlank(start[length - 1])) {
            --length;
        }
        pos = next;
        if (length == 0) {
            continue;
        }
        if (length > TLineReader::kMaxLine || !readLine(chunk, std::string_view(start, length))) {
            return false;
        }
    }
    return true;
}

// What a block leaves to the join: the start of its first line, which began
// in the block before, the stretch of its whole lines, and the start of its
// last line, which ends in the block after.
struct TBlockPart {
    explicit TBlockPart(std::size_t capacity) : chunk(capacity) {}
    std::string head;
    std::string tail;
    TTextChunk chunk;
};

// The stretches joined in file order, as the blocks come in from the
// readers; each block's bytes are copied to their place by the thread that
// joined it, outside the lock.
class TJoin {
public:
    TJoin(std::size_t blocks, std::uint64_t fileSize, TChunkLine readLine, int readers)
        : parts_(blocks), readLine_(readLine), ahead_(2 * static_cast<std::size_t>(readers)) {
        bytes_.resize(static_cast<std::size_t>(std::min(TextDataLimit(fileSize), kMaxImageBytes)));
    }

    bool Odd() const { return odd_.load(std::memory_order_relaxed); }
    void MarkOdd() { odd_.store(true, std::memory_order_relaxed); }

    void Read(std::size_t index, const char* text, std::size_t n) {
        if (Odd()) {
            return;
        }
        WaitForTheJoin(index);
        const bool first = index == 0;
        const bool last = index + 1 == parts_.size();
        const std::size_t head = first ? 0 : AfterFirstLineEnd(text, n);
        const std::size_t tail = last ? n : AfterLastLineEnd(text, n);
        if (head == kNone || tail == kNone) {
            MarkOdd();  // a line longer than a block
            return;
        }
        std::unique_ptr<TBlockPart> part = Spare();
        part->head.assign(text, head);
        part->tail.assign(text + tail, n - tail);
        if (!ReadLines(text + head, tail - head, first, part->chunk, readLine_)) {
            MarkOdd();
            return;
        }
        Joined(index, std::move(part));
    }

    // The image, once every block has been joined.
    std::optional<TMemoryImage> Finish() && {
        if (Odd() || next_ != parts_.size() || !state_.Ended) {
            return std::nullopt;  // the parser tells of a missing end record
        }
        bytes_.resize(placed_);
        return TImageBuilder(std::move(bytes_), std::move(runs_)).Finish();
    }

private:
    struct TState {
        std::uint64_t Base = 0;
        std::uint64_t DataRecords = 0;
        bool Ended = false;
    };

    void Joined(std::size_t index, std::unique_ptr<TBlockPart> part) {
        std::vector<std::pair<std::unique_ptr<TBlockPart>, std::size_t>> copies;
        {
            const std::lock_guard lock(mutex_);
            parts_[index] = std::move(part);
            while (next_ < parts_.size() && parts_[next_] && !Odd()) {
                std::unique_ptr<TBlockPart> joined = std::move(parts_[next_]);
                ++next_;
                if (next_ > 1) {
                    // The line that runs across the two blocks, read here.
                    const std::string across = std::move(tail_) + joined->head;
                    TTextChunk line(across.size() / 2 + 1);
                    if (!ReadLines(across.data(), across.size(), false, line, readLine_) ||
                        !Add(line)) {
                        MarkOdd();
                        break;
                    }
                    std::memcpy(bytes_.data() + placed_ - line.Used(), line.Bytes(), line.Used());
                }
                tail_ = std::move(joined->tail);
                if (!Add(joined->chunk)) {
                    MarkOdd();
                    break;
                }
                const std::size_t at = placed_ - joined->chunk.Used();
                copies.emplace_back(std::move(joined), at);
            }
        }
        joinMoved_.notify_all();
        for (auto& [joined, at] : copies) {
            std::memcpy(bytes_.data() + at, joined->chunk.Bytes(), joined->chunk.Used());
            joined->chunk.Clear();
            const std::lock_guard lock(mutex_);
            spare_.push_back(std::move(joined));
        }
    }

    // A reader that got far ahead of the join (the one that holds the block
    // to join next may have been kept from running) waits for it, so that
    // the parts waiting to be joined stay few. The block to join next never
    // comes where its read failed: then no reader waits any longer.
    void WaitForTheJoin(std::size_t index) {
        std::unique_lock lock(mutex_);
        if (!waitsEnded_ && !joinMoved_.wait_for(lock, std::chrono::milliseconds(200),
                                                 [&] { return index < next_ + ahead_ || Odd(); })) {
            waitsEnded_ = true;
        }
    }

    // A block's part from those whose bytes are in place, so that their
    // buffers' pages are touched once; a new one while every one waits.
    std::unique_ptr<TBlockPart> Spare() {
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                std::unique_ptr<TBlockPart> part = std::move(spare_.back());
                spare_.pop_back();
                return part;
            }
        }
        return std::make_unique<TBlockPart>(kSumBlockBytes / 2 + 1);
    }

    // Settles a stretch's addresses, counts and end after the stretches
    // before it and places its runs; false where the parser has to judge.
    bool Add(const TTextChunk& chunk) {
        if (state_.Ended && chunk.Filled) {
            return false;  // lines after the end record, which the parser notes
        }
        for (const TTextChunk::TCount& count : chunk.Counts) {
            if (count.Value != state_.DataRecords + count.Before) {
                return false;
            }
        }
        if (chunk.Used() > bytes_.size() - placed_) {
            return false;  // past the cap
        }
        for (const TTextChunk::TRun& run : chunk.Runs()) {
            const std::uint64_t address = run.Relative ? state_.Base + run.Address : run.Address;
            if (address + run.Size - 1 > 0xFFFFFFFFu) {
                return false;
            }
            const std::size_t offset = placed_ + run.Offset;
            if (!runs_.empty() && runs_.back().Address + runs_.back().Size == address &&
                runs_.back().Offset + runs_.back().Size == offset) {
                runs_.back().Size += run.Size;
            } else {
                runs_.push_back({static_cast<std::uint32_t>(address), run.Size, offset});
            }
        }
        state_.DataRecords += chunk.DataRecords;
        if (chunk.SetsBase) {
            state_.Base = chunk.Base;
        }
        state_.Ended = state_.Ended || chunk.Ended;
        placed_ += chunk.Used();
        return true;
    }

    std::vector<std::unique_ptr<TBlockPart>> parts_;
    TChunkLine readLine_;
    std::atomic<bool> odd_{false};
    std::size_t ahead_;  // how many blocks a reader may read ahead of the join
    std::mutex mutex_;
    std::condition_variable joinMoved_;
    bool waitsEnded_ = false;
    std::size_t next_ = 0;  // the next block to join
    std::string tail_;      // of the block joined last
    TState state_;
    TImageBytes bytes_;
    std::size_t placed_ = 0;
    std::vector<TImageSegment> runs_;
    std::vector<std::unique_ptr<TBlockPart>> spare_;
};

}  // namespace

std::optional<TMemoryImage> ReadTextImageInParallel(THandle file, std::uint64_t size,
                                                    TImageFormat format, int readers,
                                                    TSumMonitor* monitor) {
    const TChunkLine readLine = ReadingOf(format).ChunkLine;
    if (readLine == nullptr || size == 0) {
        return std::nullopt;
    }
    if (monitor != nullptr) {
        monitor->Begin(size);
    }
    TJoin join(static_cast<std::size_t>((size + kSumBlockBytes - 1) / kSumBlockBytes), size,
               readLine, readers);
    const bool whole = ReadRange(
        file, 0, size, readers,
        [&join](int, std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) {
            join.Read(static_cast<std::size_t>(offset / kSumBlockBytes),
                      reinterpret_cast<const char*>(bytes), count);
        },
        monitor);
    if (monitor != nullptr && monitor->Cancelled()) {
        throw ESumCancelled();
    }
    if (!whole) {
        return std::nullopt;  // the parser tells whether it failed or the file changed
    }
    return std::move(join).Finish();
}

}  // namespace kestrum
