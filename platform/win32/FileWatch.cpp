// No watch over an open file on Windows: FileOpenRead shares nothing, so no
// other program can write, truncate or rename the file while it is open.
#include "platform/File.h"

namespace kestrum {

THandle FileWatchStart(THandle) {
    return kInvalidHandle;
}

bool FileWatchSawChange(THandle) {
    return false;
}

void FileWatchStop(THandle) {}

}  // namespace kestrum
