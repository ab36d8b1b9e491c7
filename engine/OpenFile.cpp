#include "engine/OpenFile.h"

#include "engine/Messages.h"

namespace kestrum {

TOpenFile::TOpenFile(const std::string& fileName) : handle_(FileOpenRead(fileName)) {
    if (handle_ < 0) {
        throw ESumError(msg::kCannotOpen);
    }
    opened_ = FileStamp(handle_);
}

TOpenFile::~TOpenFile() {
    FileClose(handle_);
}

void TOpenFile::RequireUnchanged() const {
    if (!(FileStamp(handle_) == opened_)) {
        throw ESumError(msg::kChangedDuringSum);
    }
}

}  // namespace kestrum
