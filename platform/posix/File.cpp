// File functions for POSIX systems, with Linux calls where they read faster.
#include "platform/File.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace kestrum {

static_assert(sizeof(off_t) >= 8, "file offsets must be 64-bit");

namespace {

int ToFd(THandle handle) {
    return static_cast<int>(handle);
}

bool IsValidFd(THandle handle) {
    return handle >= 0 && handle <= INT_MAX;
}

// How a read in parts ended: the bytes read, and the errno of the part that
// failed (0 when the parts ran to the end, or to the end of the file).
struct TPartsRead {
    std::size_t Done = 0;
    int Error = 0;
};

// Reads count bytes in parts, readPart(into, want, done) reading the part
// that follows the done bytes; a part cut short by a signal is asked again.
// Stops at the end of the file, a failure, or nothing available yet (EAGAIN):
// what has not arrived counts as none.
template <typename ReadPart>
TPartsRead ReadInParts(void* buffer, std::size_t count, ReadPart readPart) {
    auto* out = static_cast<unsigned char*>(buffer);
    TPartsRead read;
    while (read.Done < count) {
        // One read must not ask for more than SSIZE_MAX.
        const std::size_t want = std::min<std::size_t>(count - read.Done, std::size_t{1} << 30);
        const ssize_t got = readPart(out + read.Done, want, read.Done);
        if (got > 0) {
            read.Done += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            read.Error = got < 0 ? errno : 0;
            break;
        }
    }
    return read;
}

// The error of the calling thread's last FileRead or FileReadAt; 0 for none.
thread_local int lastReadError = 0;

std::size_t Finished(const TPartsRead& read) {
    lastReadError = read.Error;
    return read.Done;
}

off_t OffsetAfter(std::int64_t offset, std::size_t done) {
    return static_cast<off_t>(offset + static_cast<std::int64_t>(done));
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

std::string FullFileName(const std::string& fileName) {
    if (fileName.empty() || fileName.front() == '/') {
        return fileName;
    }
    std::string folder(4096, '\0');
    if (!::getcwd(folder.data(), folder.size())) {
        return fileName;
    }
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    return folder + (folder.back() == '/' ? "" : "/") + fileName;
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
        return Finished({0, EBADF});
    }
    return Finished(
        ReadInParts(buffer, count, [handle](unsigned char* into, std::size_t want, std::size_t) {
            return ::read(ToFd(handle), into, want);
        }));
}

std::size_t FileReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    if (!IsValidFd(handle) || offset < 0) {
        return Finished({0, IsValidFd(handle) ? EINVAL : EBADF});
    }
    return Finished(ReadInParts(
        buffer, count, [handle, offset](unsigned char* into, std::size_t want, std::size_t done) {
            return ::pread(ToFd(handle), into, want, OffsetAfter(offset, done));
        }));
}

std::string FileReadFailure() {
    if (lastReadError == 0) {
        return {};
    }
    char text[256];
    // The GNU strerror_r, which returns its text (not always in text).
    return ::strerror_r(lastReadError, text, sizeof text);
}

std::size_t FileReadAtCached(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    if (!IsValidFd(handle) || offset < 0) {
        return 0;
    }
    // EAGAIN ends it where the rest is not in memory.
    const TPartsRead read = ReadInParts(
        buffer, count, [handle, offset](unsigned char* into, std::size_t want, std::size_t done) {
            iovec part{into, want};
            return ::preadv2(ToFd(handle), &part, 1, OffsetAfter(offset, done), RWF_NOWAIT);
        });
    if (read.Done == 0 && (read.Error == EOPNOTSUPP || read.Error == ENOSYS)) {
        return kCacheUnknown;  // a file system (or kernel) without such reads
    }
    return read.Done;
}

bool FileOnRotatingDisk(THandle handle) {
    struct stat info {};
    if (!IsValidFd(handle) || ::fstat(ToFd(handle), &info) != 0) {
        return false;
    }
    // The block device that holds the file: a partition has no queue of its
    // own, its disk (the folder above it) has. A file system on no block
    // device (tmpfs, a network) finds neither.
    const std::string device = "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" +
                               std::to_string(minor(info.st_dev));
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        const int fd = ::open((device + queue).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char flag = '0';
        const ssize_t got = ::read(fd, &flag, 1);
        ::close(fd);
        return got == 1 && flag == '1';
    }
    return false;
}

std::size_t FileBlockBytes() {
    // Larger blocks leave the core's cache before they are added up; smaller
    // ones cost a call more for every block.
    return std::size_t{256} * 1024;
}

int UsableProcessors() {
    // The set grows with the machine: ask with a larger one until it fits.
    for (std::size_t cpus = 1024; cpus <= (std::size_t{1} << 20); cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            break;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        const int status = ::sched_getaffinity(0, bytes, set);
        const int count = status == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (status == 0) {
            return std::max(count, 1);
        }
        if (errno != EINVAL) {
            break;
        }
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(std::min<long>(online, INT_MAX)) : 1;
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
