// The watch over an open file on Linux: inotify on the open file itself (its
// /proc/self/fd entry leads to the file, whatever its name is now).
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/File.h"

namespace kestrum {

THandle FileWatchStart(THandle file) {
    if (file < 0 || file > INT_MAX) {
        return kInvalidHandle;
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) {
        return kInvalidHandle;
    }
    // Reading never shows here: IN_ACCESS is not asked for.
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (::inotify_add_watch(watch, path.c_str(),
                            IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF) < 0) {
        ::close(watch);
        return kInvalidHandle;
    }
    return watch;
}

bool FileWatchSawChange(THandle watch) {
    if (watch < 0 || watch > INT_MAX) {
        return false;
    }
    // Any event waiting means a change (an overflow or the watch's end too);
    // poll leaves the events queued, so the answer stays.
    pollfd waiting{static_cast<int>(watch), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&waiting, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;  // an error is no proof that nothing changed
}

void FileWatchStop(THandle watch) {
    if (watch >= 0 && watch <= INT_MAX) {
        ::close(static_cast<int>(watch));
    }
}

}  // namespace kestrum
