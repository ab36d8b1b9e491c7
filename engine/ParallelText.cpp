#include "engine/ParallelText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/ImageParsers.h"
#include "engine/ImageSource.h"
#include "engine/Messages.h"
#include "engine/RangeReader.h"
#include "engine/TextChunk.h"

namespace kestrum {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// How long a reader watches for its turn, and how many times it tries for
// the join's lock, before it sleeps: the waits are of microseconds mostly,
// which going to sleep and being woken would make many times as long.
constexpr std::chrono::microseconds kSpin{50};
constexpr int kLockSpins = 1000;

constexpr std::size_t kOdd = 1;
constexpr std::size_t kJoined = 2;

// What a reader reads at a time: a quarter of a raw sum's block, as the
// readers' buffers count among the image's memory, and a join every few
// microseconds is not yet what holds them up.
std::size_t TextBlockBytes() {
    return kSumBlockBytes / 4;
}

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

// How a format's lines are read into a stretch: the quick way where they
// have the common shape, else one by one.
struct TLineReading {
    TChunkLine line;
    TChunkLines lines;
};

// Reads whole lines into the stretch as the line reader hands them out (an
// LF, a CR LF or a CR alone ends each; the last may have none where the file
// ends), without their line end and trailing blanks, passing over blank
// ones. False when a line is too long for a record or the format's line says
// no.
bool ReadLines(const char* text, std::size_t n, bool fileStart, TTextChunk& chunk,
               TLineReading reading) {
    std::size_t pos = 0;
    if (fileStart && n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        pos = 3;  // a UTF-8 byte order mark before the first line
    }
    while (pos < n) {
        pos += reading.lines(chunk, text + pos, n - pos);
        if (pos == n) {
            break;
        }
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
        if (length > TLineReader::kMaxLine ||
            !reading.line(chunk, std::string_view(start, length))) {
            return false;
        }
    }
    return true;
}

// What a block leaves to the join: the start of its first line, which began
// in the block before, the start of its last line, which ends in the block
// after, and the stretch of its whole lines, decoded in place of their text.
struct TBlockPart {
    explicit TBlockPart(std::uint8_t* out) : chunk(out) {}
    std::string head;
    TTextChunk chunk;
    std::size_t at = 0;  // where its bytes go in the image, once joined
    // The line that runs across from the block before.
    std::vector<std::uint8_t> acrossBytes;
    TTextChunk across{nullptr};
    std::size_t acrossAt = 0;
};

// The start of a block's last line, which ends in the block after, handed on
// to the reader of that block as soon as the block is in.
struct TBlockTail {
    std::string text;
    std::atomic<bool> in{false};
};

// The stretches joined in file order as the blocks come in from the readers.
// A reader, once its block's lines are read, waits until the blocks before
// it have been joined, which tells where its bytes go, and copies them to
// their place in the image while they are still in its core's cache. The
// readers take their blocks in file order, so a reader waits only for those
// that others are reading at the same time, and the blocks held back are no
// more than the readers.
class TJoin {
public:
    TJoin(std::size_t blocks, std::uint64_t fileSize, TLineReading reading)
        : parts_(blocks, nullptr), tails_(blocks), reading_(reading) {
        bytes_.resize(static_cast<std::size_t>(std::min(TextDataLimit(fileSize), kMaxImageBytes)));
    }

    bool Odd() const { return (progress_.load(std::memory_order_relaxed) & kOdd) != 0; }

    // Leaves the file to the parser: also where a block before one that
    // waits will never come, as its read fell short.
    void MarkOdd() {
        {
            const std::lock_guard lock(mutex_);
            progress_.fetch_or(kOdd, std::memory_order_release);
        }
        joinMoved_.notify_all();
    }

    void Read(std::size_t index, std::uint8_t* bytes, std::size_t n) {
        if (Odd()) {
            return;
        }
        const char* text = reinterpret_cast<const char*>(bytes);
        const bool first = index == 0;
        const bool last = index + 1 == parts_.size();
        const std::size_t head = first ? 0 : AfterFirstLineEnd(text, n);
        const std::size_t tail = last ? n : AfterLastLineEnd(text, n);
        if (head == kNone || tail == kNone) {
            MarkOdd();  // a line longer than a block
            return;
        }
        try {
            tails_[index].text.assign(text + tail, n - tail);
            tails_[index].in.store(true, std::memory_order_release);
            TBlockPart part(bytes);
            part.head.assign(text, head);
            if (!ReadLines(text + head, tail - head, first, part.chunk, reading_) ||
                !ReadAcross(index, part)) {
                MarkOdd();
                return;
            }
            if (JoinedInTurn(index, part)) {
                if (part.across.Used() > 0) {
                    std::memcpy(bytes_.data() + part.acrossAt, part.across.Bytes(),
                                part.across.Used());
                }
                std::memcpy(bytes_.data() + part.at, part.chunk.Bytes(), part.chunk.Used());
            }
        } catch (const std::bad_alloc&) {
            MarkOdd();  // the parser then says so where it is told
        }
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

    // Reads the line across from the block before, outside the join's lock,
    // once its start has come in, which the reader of that block hands on
    // as soon as it has read the block; false where the line says no, or
    // the file is left to the parser before the start comes (a read that
    // fell short).
    bool ReadAcross(std::size_t index, TBlockPart& part) {
        if (index == 0) {
            return true;
        }
        TBlockTail& before = tails_[index - 1];
        // Its read is under way just now; a read from a disk may take long.
        const auto yieldUntil = std::chrono::steady_clock::now() + kSpin;
        while (!before.in.load(std::memory_order_acquire)) {
            if (Odd()) {
                return false;
            }
            if (std::chrono::steady_clock::now() < yieldUntil) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(kSpin);
            }
        }
        before.text += part.head;
        part.acrossBytes.resize(before.text.size() / 2 + 1);
        part.across.Restart(part.acrossBytes.data());
        const bool read =
            ReadLines(before.text.data(), before.text.size(), false, part.across, reading_);
        std::string().swap(before.text);
        return read;
    }

    // Hands the part to the join, joins what has come in file order, and
    // waits until the part itself has been joined; false where the file is
    // left to the parser.
    bool JoinedInTurn(std::size_t index, TBlockPart& part) {
        bool wake = false;
        {
            bool held = mutex_.try_lock();
            for (int spin = 0; spin < kLockSpins && !held; ++spin) {
                held = mutex_.try_lock();
            }
            if (!held) {
                mutex_.lock();
            }
            const std::lock_guard lock(mutex_, std::adopt_lock);
            parts_[index] = &part;
            const std::size_t before = next_;
            JoinInOrder();
            if (next_ != before) {
                progress_.store(next_ * kJoined | (progress_.load() & kOdd),
                                std::memory_order_release);
            }
            wake = sleepers_ > 0;
        }
        if (wake) {
            joinMoved_.notify_all();
        }
        // The blocks before this one are being read by the other readers
        // just now. Its place is settled once the count of those joined
        // passes it; once the file is left to the parser, no part is
        // joined any more, and none is looked at.
        const auto settled = [index](std::size_t progress) {
            return (progress & kOdd) != 0 || progress / kJoined > index;
        };
        const auto spinUntil = std::chrono::steady_clock::now() + kSpin;
        for (int spin = 1;; ++spin) {
            const std::size_t progress = progress_.load(std::memory_order_acquire);
            if (settled(progress)) {
                return (progress & kOdd) == 0;
            }
            if (spin % 256 == 0 && std::chrono::steady_clock::now() > spinUntil) {
                break;
            }
        }
        std::unique_lock lock(mutex_);
        ++sleepers_;
        joinMoved_.wait(lock, [&] { return settled(progress_.load(std::memory_order_relaxed)); });
        --sleepers_;
        return (progress_.load(std::memory_order_relaxed) & kOdd) == 0;
    }

    // Joins the parts that follow on from those joined, under the lock. A
    // lack of memory leaves the file to the parser, with no part left
    // behind that its reader no longer keeps.
    void JoinInOrder() {
        try {
            JoinWhatCame();
        } catch (const std::bad_alloc&) {
            progress_.fetch_or(kOdd, std::memory_order_release);
        }
    }

    void JoinWhatCame() {
        while (next_ < parts_.size() && parts_[next_] != nullptr && !Odd()) {
            TBlockPart& joined = *parts_[next_];
            if (!Add(joined.across)) {
                progress_.fetch_or(kOdd, std::memory_order_release);
                return;
            }
            joined.acrossAt = placed_ - joined.across.Used();
            if (!Add(joined.chunk)) {
                progress_.fetch_or(kOdd, std::memory_order_release);
                return;
            }
            joined.at = placed_ - joined.chunk.Used();
            parts_[next_] = nullptr;
            ++next_;
        }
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

    std::vector<TBlockPart*> parts_;
    std::vector<TBlockTail> tails_;  // those come in and not yet joined, on their readers' stacks
    TLineReading reading_;
    std::mutex mutex_;
    std::condition_variable joinMoved_;  // for the readers that sleep for their turn
    int sleepers_ = 0;
    std::size_t next_ = 0;  // the next block to join
    // next_ * kJoined, plus kOdd once the file is left to the parser: what
    // a reader watches without the lock, changed only under it. Both are
    // set with release: a reader that sees either one leaves, and its part
    // on its stack goes, so the join's last look at that part must come
    // before.
    std::atomic<std::size_t> progress_{0};
    TState state_;
    TImageBytes bytes_;
    std::size_t placed_ = 0;
    std::vector<TImageSegment> runs_;
};

}  // namespace

std::optional<TMemoryImage> ReadTextImageInParallel(THandle file, std::uint64_t size,
                                                    TImageFormat format, int readers,
                                                    TSumMonitor* monitor) {
    const TReading& formatReading = ReadingOf(format);
    if (formatReading.ChunkLine == nullptr || size == 0) {
        return std::nullopt;
    }
    if (monitor != nullptr) {
        monitor->Begin(size);
    }
    const std::size_t blockBytes = TextBlockBytes();
    TJoin join(static_cast<std::size_t>((size + blockBytes - 1) / blockBytes), size,
               {formatReading.ChunkLine, formatReading.ChunkLines});
    TRangeOptions options;
    options.Monitor = monitor;
    options.ShortRead = [&join] { join.MarkOdd(); };
    options.BlockBytes = blockBytes;
    const bool whole = ReadRange(
        file, 0, size, readers,
        [&join, blockBytes](int, std::uint64_t offset, std::uint8_t* bytes, std::size_t count) {
            join.Read(static_cast<std::size_t>(offset / blockBytes), bytes, count);
        },
        options);
    if (monitor != nullptr && monitor->Cancelled()) {
        throw ESumCancelled();
    }
    if (!whole) {
        return std::nullopt;  // the parser tells whether it failed or the file changed
    }
    return std::move(join).Finish();
}

}  // namespace kestrum
