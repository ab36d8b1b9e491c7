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
        throw ESumError(msg::kChangedDuringSum);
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
    bool dropped = false;  // and some of it was not kept
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            if (!split) {
                return false;
            }
            line_ = joined_;
            break;
        }
        const char* start = block_.data() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        const std::size_t length =
            newline ? static_cast<std::size_t>(newline - start) : end_ - pos_;
        if (newline && !split) {
            line_ = std::string_view(start, length);
            pos_ += length + 1;
            break;
        }
        // Only what can still be part of a record is kept of a long line.
        const std::size_t room = kMaxLine + 1 - std::min(joined_.size(), kMaxLine + 1);
        joined_.append(start, std::min(length, room));
        dropped = dropped || length > room;
        split = true;
        pos_ += newline ? length + 1 : length;
        if (newline) {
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
