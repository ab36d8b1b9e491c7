#include "engine/OpenFile.h"

#include "engine/Messages.h"

namespace kestrum {

TOpenFile::TOpenFile(const std::string& fileName, EWatch watch) : handle_(FileOpenRead(fileName)) {
    if (handle_ < 0) {
        throw ESumError(msg::kCannotOpen);
    }
    // The watch first: a change between the two is seen by it at least.
    if (watch == EWatch::ForChanges) {
        watch_ = FileWatchStart(handle_);
    }
    opened_ = FileStamp(handle_);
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
