// The file that holds the settings store on disk: where it is, reading it,
// replacing it atomically, the lock that serialises writers, and setting a
// damaged file aside.
#pragma once

#include <string>

namespace kestrum::regstorage {

// $KESTRUM_REGISTRY when set and non-empty, else
// $XDG_CONFIG_HOME/kestrum/registry.reg ($HOME/.config when XDG_CONFIG_HOME is
// unset, empty or relative). A symbolic link is followed, so that a save
// replaces its target and not the link; a link that leads nowhere stays as
// it is (ReadStore refuses it). Empty when no home folder is known.
std::string StorePath();

// No real store comes near this; a larger file is a mistake or someone
// else's, and reading it would only cost memory.
inline constexpr long long kMaxStoreSize = 4LL << 20;

// Failed: the store cannot be used (no access, a read error, a link that
// leads nowhere, not a regular file, or larger than kMaxStoreSize); nothing
// may then be written in its place.
enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text;
    std::string error;  // Failed only: what is wrong with the file, for its user
    // Ok only: false when the file is write-protected, so that it must be
    // read but never replaced.
    bool writable = true;
};
// Never blocks: a FIFO or a device in the store's place is refused unread.
ReadResult ReadStore(const std::string& path);

// The lock file beside the store (<store>.lock). Opening it creates the
// store's folder and proves that the folder can be written; Lock() waits for
// the exclusive flock, which the kernel drops if the process dies, while the
// holder keeps saving, and gives up once the lock has been held for a few
// seconds with the store unchanged (or after half a minute in any case).
class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Open(const std::string& storePath, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    bool Lock(std::string& error);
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
// link. An existing store's permission bits are kept.
bool ReplaceStore(const std::string& path, const std::string& text, std::string& error);

// Renames the store to <store>.corrupt-YYYYMMDD-HHMMSS (with -2, -3... when
// that name is taken). Call with the lock held.
bool SetAside(const std::string& path, std::string& asideName, std::string& error);

}  // namespace kestrum::regstorage
