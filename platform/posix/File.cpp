// File functions for POSIX systems.
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace kestrum {

static_assert(sizeof(off_t) >= 8, "file offsets must be 64-bit");

namespace {

int ToFd(THandle handle) {
    return static_cast<int>(handle);
}

bool IsValidFd(THandle handle) {
    return handle >= 0 && handle <= INT_MAX;
}

}  // namespace

bool FileExists(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::int64_t FileSize(const std::string& fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

THandle FileOpenRead(const std::string& fileName) {
    // O_NONBLOCK keeps a FIFO without a writer or a terminal from freezing the
    // caller; it has no effect on regular files.
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return kInvalidHandle;
    }
    // FIFOs and sockets have no addresses to seek to, and a directory has no
    // bytes: refuse them here rather than fail later in a confusing way.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
        S_ISDIR(info.st_mode)) {
        ::close(fd);
        return kInvalidHandle;
    }
    return fd;
}

bool FileSeek(THandle handle, std::int64_t offset) {
    if (!IsValidFd(handle) || offset < 0) {
        return false;
    }
    return ::lseek(ToFd(handle), static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
}

std::int64_t FilePosition(THandle handle) {
    if (!IsValidFd(handle)) {
        return -1;
    }
    const off_t position = ::lseek(ToFd(handle), 0, SEEK_CUR);
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

std::size_t FileRead(THandle handle, void* buffer, std::size_t count) {
    if (!IsValidFd(handle)) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // One read() must not ask for more than SSIZE_MAX.
        const std::size_t want = std::min<std::size_t>(count - done, std::size_t{1} << 30);
        const ssize_t got = ::read(ToFd(handle), out + done, want);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            // End of file, a read error, or nothing available yet (EAGAIN on a
            // non-blocking device): what has not arrived counts as none.
            break;
        }
    }
    return done;
}

std::size_t FileReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    if (!IsValidFd(handle) || offset < 0) {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min<std::size_t>(count - done, std::size_t{1} << 30);
        const ssize_t got = ::pread(ToFd(handle), out + done, want,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // as in FileRead
        }
    }
    return done;
}

void FileAdviseSequential(THandle handle) {
    if (IsValidFd(handle)) {
        ::posix_fadvise(ToFd(handle), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

void FileClose(THandle handle) {
    if (IsValidFd(handle)) {
        ::close(ToFd(handle));
    }
}

TFileStamp FileStamp(THandle handle) {
    struct stat info {};
    if (!IsValidFd(handle) || ::fstat(ToFd(handle), &info) != 0) {
        return {};
    }
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

}  // namespace kestrum
