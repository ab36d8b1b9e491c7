// The file that holds the settings store on disk: where it is, reading it,
// replacing it atomically, the lock that serialises writers, and setting a
// damaged file aside.
#pragma once

#include <chrono>
#include <string>

namespace kestrum::regstorage {

struct StoreLocation {
    std::string path;  // empty when no home folder is known
    // The store's own path is a link: the file found is someone's choice of
    // place, not a file the program made there.
    bool throughLink = false;
};

// $KESTRUM_REGISTRY when set and non-empty, else
// $XDG_CONFIG_HOME/kestrum/registry.reg ($HOME/.config when XDG_CONFIG_HOME is
// unset, empty or relative). A symbolic link is followed, so that a save
// replaces its target and not the link; a link that leads nowhere stays as
// it is (ReadStore refuses it).
StoreLocation LocateStore();

// No real store comes near this; a larger file is a mistake or someone
// else's, and reading it would only cost memory.
inline constexpr long long kMaxStoreSize = 4LL << 20;

// Failed: the store cannot be used (no access, a read error, a link that
// leads nowhere or in a loop, not a regular file, or larger than
// kMaxStoreSize); nothing may then be written in its place.
enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text;
    // Failed only: what is wrong with the file, for its user (the system's
    // own wording, where there is one, on a line of its own at the end).
    std::string error;
    // Ok only: why the file must be read but never replaced (its mode grants
    // write access to nobody, a read-only file system, another account's file
    // in another account's folder); empty when it may be replaced.
    std::string readOnly;
};
// Never blocks: a FIFO or a device in the store's place is refused unread.
ReadResult ReadStore(const std::string& path);

// How long Lock() waits for a lock that someone else holds.
struct LockWaits {
    // Held while the store stays as it is: a program that hangs.
    std::chrono::milliseconds unchanged{3000};
    // In all, even while the holder keeps saving: closing the window must end.
    std::chrono::milliseconds busy{30000};
};

// The lock file beside the store (<store>.lock). Opening it creates the
// store's folder (private to the user) and proves that the folder can be
// written; a lock file that another account left in the user's own folder
// and that cannot be opened is made afresh. Lock() waits for the exclusive
// flock, which the kernel drops if the process dies, as LockWaits says.
class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Open(const std::string& storePath, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    bool Lock(std::string& error, const LockWaits& waits = {});
    void Unlock();

private:
    int fd_ = -1;
    bool locked_ = false;
    std::string storePath_;
    std::string lockPath_;
};

// Writes <store>.tmp, flushes it to disk and renames it over the store; on
// failure the old store is untouched and the temporary file removed. Call
// with the lock held. A stale temporary file (or a link planted in its place)
// is removed first and the new one created afresh, never opened through a
// link. An existing store's permission bits are kept. A text larger than
// kMaxStoreSize is refused, since it could never be read back.
bool ReplaceStore(const std::string& path, const std::string& text, std::string& error);

// Renames the store to <store>.corrupt-YYYYMMDD-HHMMSS (with -2, -3... when
// that name is taken). Call with the lock held. error gets the reason alone.
bool SetAside(const std::string& path, std::string& asideName, std::string& error);

}  // namespace kestrum::regstorage
