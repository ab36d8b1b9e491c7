#include "engine/OpenFile.h"

#include <chrono>

#include "engine/Messages.h"

namespace kestrum {

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

// The longest step of a file system's times (FAT's two seconds), with room
// for a clock that was set back a little since.
constexpr std::int64_t kLongestStepNs = 3 * kSecondNs;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool StampMayMissAChange(const TFileStamp& stamp, std::int64_t nowNs) {
    const bool wholeSeconds = stamp.ModifiedNs % kSecondNs == 0 && stamp.ChangedNs % kSecondNs == 0;
    return wholeSeconds || stamp.ChangedNs > nowNs - kLongestStepNs;
}

TOpenFile::TOpenFile(const std::string& fileName, EWatch watch) : handle_(FileOpenRead(fileName)) {
    if (handle_ < 0) {
        throw ESumError(msg::kCannotOpen);
    }
    // The stamp first, then the watch: a change between the two comes before
    // anything is read, so the run reads the file as it is after it; a change
    // after the watch starts is seen by it.
    opened_ = FileStamp(handle_);
    if (watch == EWatch::ForChanges && StampMayMissAChange(opened_, NowNs())) {
        watch_ = FileWatchStart(handle_);
    }
}

TOpenFile::~TOpenFile() {
    FileWatchStop(watch_);
    FileClose(handle_);
}

void TOpenFile::RequireUnchanged() const {
    if (FileWatchSawChange(watch_) || !(FileStamp(handle_) == opened_)) {
        throw ESumError(msg::kChangedDuringSum);
    }
}

}  // namespace kestrum
