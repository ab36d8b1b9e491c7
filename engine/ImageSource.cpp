#include "engine/ImageSource.h"

#include <algorithm>
#include <cstring>

#include "engine/Messages.h"
#include "engine/SumMonitor.h"

namespace kestrum {

namespace {

constexpr std::size_t kLineBlockBytes = std::size_t{1} << 20;

bool IsTrailingBlank(char c) {
    return c == '\r' || c == ' ' || c == '\t';
}

}  // namespace

std::size_t TMemorySource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                  std::size_t count) const {
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
}

TFileSource::TFileSource(THandle file)
    : file_(file), stamp_(FileStamp(file)), size_(stamp_.Size < 0 ? 0 : stamp_.Size) {}

std::size_t TFileSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                std::size_t count) const {
    if (offset >= size_) {
        return 0;
    }
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (FileReadAt(file_, static_cast<std::int64_t>(offset), buffer, want) != want) {
        // Fewer bytes than the size said: cut short meanwhile, or a read that failed.
        const std::string reason = FileReadFailure();
        throw ESumError(FileStamp(file_) == stamp_ ? CannotReadText(reason)
                                                   : std::string(msg::kChangedDuringSum));
    }
    return want;
}

TLineReader::TLineReader(const TImageSource& source, TSumMonitor* monitor)
    : source_(source), monitor_(monitor) {
    if (monitor_ != nullptr) {
        monitor_->Begin(source.Size());
    }
}

bool TLineReader::Fill() {
    if (monitor_ != nullptr && monitor_->Cancelled()) {
        throw ESumCancelled();
    }
    if (block_.empty()) {
        block_.resize(static_cast<std::size_t>(
            std::clamp<std::uint64_t>(source_.Size(), 1, kLineBlockBytes)));
    }
    end_ = source_.ReadAt(offset_, reinterpret_cast<std::uint8_t*>(block_.data()), block_.size());
    pos_ = 0;
    offset_ += end_;
    if (monitor_ != nullptr) {
        monitor_->Advance(end_);
    }
    return end_ != 0;
}

bool TLineReader::Next() {
    joined_.clear();
    bool split = false;    // part of the line came from an earlier block
    bool dropped = false;  // and some of it that was not blank was not kept
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            if (!split) {
                return false;
            }
            line_ = joined_;
            break;
        }
        if (offset_ == end_ && pos_ == 0 && end_ >= 3 &&
            block_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            pos_ = 3;  // a UTF-8 byte order mark before the first line
        }
        if (afterCr_) {
            // The LF of a CR LF whose CR ended the line before.
            afterCr_ = false;
            if (pos_ < end_ && block_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* start = block_.data() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        std::size_t length = newline ? static_cast<std::size_t>(newline - start) : end_ - pos_;
        // A CR alone ends a line as well (old Mac files); one right before
        // the LF is part of CR LF, and one at the block's end may be either.
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', length));
        bool ended = newline != nullptr;
        std::size_t skip = ended ? 1 : 0;
        if (cr != nullptr && cr + 1 != newline) {
            length = static_cast<std::size_t>(cr - start);
            ended = true;
            skip = 1;
            afterCr_ = cr + 1 == block_.data() + end_;
        }
        if (ended && !split) {
            line_ = std::string_view(start, length);
            pos_ += length + skip;
            break;
        }
        // Only what can still be part of a record is kept of a long line;
        // blanks are not counted, since they may all be trailing ones.
        const std::size_t room = kMaxLine + 1 - std::min(joined_.size(), kMaxLine + 1);
        joined_.append(start, std::min(length, room));
        if (length > room) {
            const std::string_view rest(start + room, length - room);
            dropped = dropped || rest.find_first_not_of(" \t") != std::string_view::npos;
        }
        split = true;
        pos_ += length + skip;
        if (ended) {
            line_ = joined_;
            break;
        }
    }
    ++number_;
    while (!line_.empty() && IsTrailingBlank(line_.back())) {
        line_.remove_suffix(1);
    }
    tooLong_ = dropped || line_.size() > kMaxLine;
    if (tooLong_) {
        line_ = line_.substr(0, kMaxLine);
    }
    return true;
}

}  // namespace kestrum
