#include "RegStorage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "texts/Texts.h"

namespace kestrum::regstorage {
namespace {

// Another live writer that saves again and again, taking the lock back before
// this one polls, changes the store each time and is waited for, up to
// LockWaits::busy in all.
constexpr auto kLockPoll = std::chrono::milliseconds(5);

struct StoreStamp {
    long long inode = 0, size = 0, mtime = 0, mtimeNs = 0, ctime = 0, ctimeNs = 0;
    bool operator==(const StoreStamp&) const = default;
};

// The program's text, then the system's own wording on a line of its own.
std::string WithReason(const std::string& text, int err) {
    return text + "\n" + std::strerror(err);
}

std::string MiB(long long bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string ParentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Only a mode that grants write access to nobody makes a file or folder
// write-protected: its user made it so (and root passes every permission
// test). A file that is merely another account's can still be replaced by
// the owner of its folder, with a new file renamed over it.
bool ModeProtected(const struct stat& st) {
    return (st.st_mode & 0222) == 0;
}

bool OnReadOnlyFileSystem(const std::string& path) {
    return access(path.c_str(), W_OK) != 0 && errno == EROFS;
}

bool OwnFolder(const std::string& dir) {
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && st.st_uid == geteuid();
}

// Why the store found must be read but never replaced; empty when it may be.
std::string ReadOnlyReason(const std::string& path, const struct stat& st) {
    if (ModeProtected(st)) {
        return Text(TextId::kStoreWriteProtected, {path});
    }
    if (OnReadOnlyFileSystem(path)) {
        return Text(TextId::kStoreOnReadOnlyFileSystem, {path});
    }
    if (st.st_uid != geteuid() && access(path.c_str(), W_OK) != 0 && !OwnFolder(ParentOf(path))) {
        return Text(TextId::kStoreOtherAccount, {path});
    }
    return {};
}

// Why a link in the store's place cannot be read: LocateStore has already
// followed every link that leads somewhere.
std::string LinkError(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && errno == ELOOP) {
        return Text(TextId::kStoreLinkLoop, {path});
    }
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) {
        return WithReason(Text(TextId::kStoreCannotOpen, {path}), ELOOP);
    }
    return Text(TextId::kStoreDanglingLink,
                {path, std::string_view(target, static_cast<std::size_t>(n))});
}

// mkdir -p; new folders are private to the user, as settings folders are.
bool MakeFolders(const std::string& dir, std::string& error) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return true;
        }
        error = Text(TextId::kStoreFolderNotFolder, {dir});
        return false;
    }
    if (errno != ENOENT) {
        error = WithReason(Text(TextId::kStoreCannotOpenFolder, {dir}), errno);
        return false;
    }
    std::string parent = ParentOf(dir);
    if (parent != dir && !MakeFolders(parent, error)) {
        return false;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = WithReason(Text(TextId::kStoreCannotMakeFolder, {dir}), errno);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);  // some file systems cannot; the rename itself has happened
        close(fd);
    }
}

// What changes whenever a save replaces the store: a new file, written now.
StoreStamp StampOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return {};
    }
    return {static_cast<long long>(st.st_ino),
            st.st_size,
            st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

int OpenLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
}

// A lock file that another account made (a run of the program as root) in
// the user's own folder: it holds nothing but its name.
bool LeftByAnotherAccount(const std::string& lockPath, const std::string& dir) {
    struct stat st;
    return lstat(lockPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != geteuid() &&
           OwnFolder(dir);
}

}  // namespace

StoreLocation LocateStore() {
    std::string path = Env("KESTRUM_REGISTRY");
    if (path.empty()) {
        std::string config = Env("XDG_CONFIG_HOME");
        if (config.empty() || config[0] != '/') {
            std::string home = Env("HOME");
            if (home.empty()) {
                if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
                    home = pw->pw_dir;
                }
            }
            if (home.empty()) {
                return {};
            }
            config = home + "/.config";
        }
        path = config + "/kestrum/registry.reg";
    }
    StoreLocation location{path, false};
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            location = {real, true};
            std::free(real);
        }
    }
    return location;
}

ReadResult ReadStore(const std::string& path) {
    ReadResult result;
    // No link is followed here, and a FIFO without a writer must not freeze
    // the program's start; O_NONBLOCK changes nothing for a regular file.
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.status = ReadStatus::Missing;
        } else {
            result.error = errno == ELOOP
                               ? LinkError(path)
                               : WithReason(Text(TextId::kStoreCannotOpen, {path}), errno);
        }
        return result;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        result.error = WithReason(Text(TextId::kStoreCannotRead, {path}), errno);
    } else if (S_ISDIR(st.st_mode)) {
        result.error = Text(TextId::kStoreIsFolder, {path});
    } else if (!S_ISREG(st.st_mode)) {
        result.error = Text(TextId::kStoreNotRegular, {path});
    } else if (st.st_size > kMaxStoreSize) {
        result.error = Text(TextId::kStoreTooLarge, {path, MiB(kMaxStoreSize)});
    }
    if (!result.error.empty()) {
        close(fd);
        return result;
    }
    result.text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.error = WithReason(Text(TextId::kStoreCannotRead, {path}), errno);
        } else if (result.text.size() + static_cast<std::size_t>(n) > kMaxStoreSize) {
            result.error = Text(TextId::kStoreGrew, {path, MiB(kMaxStoreSize)});
        }
        if (!result.error.empty()) {
            result.text.clear();
            close(fd);
            return result;
        }
        if (n == 0) {
            break;
        }
        result.text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    result.status = ReadStatus::Ok;
    result.readOnly = ReadOnlyReason(path, st);
    return result;
}

StoreLock::~StoreLock() {
    Unlock();
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool StoreLock::Open(const std::string& storePath, std::string& error) {
    if (fd_ >= 0) {
        return true;
    }
    std::string dir = ParentOf(storePath);
    if (!MakeFolders(dir, error)) {
        return false;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        error = WithReason(Text(TextId::kStoreCannotOpenFolder, {dir}), errno);
        return false;
    }
    if (ModeProtected(st) || OnReadOnlyFileSystem(dir)) {
        error = Text(TextId::kStoreFolderWriteProtected, {dir});
        return false;
    }
    storePath_ = storePath;
    lockPath_ = storePath + ".lock";
    fd_ = OpenLockFile(lockPath_);
    if (fd_ < 0 && errno == EACCES && LeftByAnotherAccount(lockPath_, dir) &&
        unlink(lockPath_.c_str()) == 0) {
        fd_ = OpenLockFile(lockPath_);
    }
    if (fd_ < 0) {
        error = WithReason(Text(TextId::kStoreCannotOpenLock, {lockPath_}), errno);
        return false;
    }
    return true;
}

bool StoreLock::Lock(std::string& error, const LockWaits& waits) {
    // Each Open() is an open file description of its own, so two access
    // objects of one process exclude each other just as two processes do.
    const auto start = std::chrono::steady_clock::now();
    auto lastChange = start;
    StoreStamp seen = StampOf(storePath_);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            error = WithReason(Text(TextId::kStoreCannotLock, {lockPath_}), errno);
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (StoreStamp stamp = StampOf(storePath_); stamp != seen) {
            seen = stamp;
            lastChange = now;
        }
        if (now - lastChange >= waits.unchanged || now - start >= waits.busy) {
            const auto held = std::chrono::duration_cast<std::chrono::seconds>(now - start);
            error = Text(TextId::kStoreLockHeld, {lockPath_, std::to_string(held.count())});
            return false;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    locked_ = true;
    return true;
}

void StoreLock::Unlock() {
    if (locked_) {
        flock(fd_, LOCK_UN);
        locked_ = false;
    }
}

bool ReplaceStore(const std::string& path, const std::string& text, std::string& error) {
    if (static_cast<long long>(text.size()) > kMaxStoreSize) {
        error = Text(TextId::kStoreSettingsTooLarge, {MiB(kMaxStoreSize), path});
        return false;
    }
    std::string temp = path + ".tmp";
    struct stat st;
    bool keepMode = stat(path.c_str(), &st) == 0;
    // Under the lock a temporary file is stale (left by a killed save) or
    // planted; either way it is removed, and a link is removed, not followed.
    if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
        error = WithReason(Text(TextId::kStoreCannotRemoveTemp, {temp}), errno);
        return false;
    }
    // A new store gets 0666 narrowed by the umask, like any file the user makes.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = WithReason(Text(TextId::kStoreCannotMakeTemp, {temp}), errno);
        return false;
    }
    bool ok =
        (!keepMode || fchmod(fd, st.st_mode & 07777) == 0) && WriteAll(fd, text) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        error = WithReason(Text(TextId::kStoreCannotWrite, {path}), err);
        return false;
    }
    SyncFolder(ParentOf(path));
    return true;
}

bool SetAside(const std::string& path, std::string& asideName, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        struct stat st;
        if (lstat(candidate.c_str(), &st) == 0) {
            continue;
        }
        if (rename(path.c_str(), candidate.c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
        asideName = candidate;
        return true;
    }
    error = msg::kStoreNoFreeName;
    return false;
}

}  // namespace kestrum::regstorage
