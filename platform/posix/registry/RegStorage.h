// The file that holds the settings store on disk: where it is, reading it,
// replacing it atomically, the lock that serialises writers, and setting a
// damaged file aside.
#pragma once

#include <string>

namespace kestrum::regstorage {

// $KESTRUM_REGISTRY when set and non-empty, else
// $XDG_CONFIG_HOME/kestrum/registry.reg ($HOME/.config when XDG_CONFIG_HOME is
// unset, empty or relative). A symbolic link is followed, so that a save
// replaces its target and not the link. Empty when no home folder is known.
std::string StorePath();

enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text;
    std::string error;  // Failed only
};
ReadResult ReadStore(const std::string& path);

// The lock file beside the store (<store>.lock). Opening it creates the
// store's folder and proves that the folder can be written; Lock() waits for
// the exclusive flock, which the kernel drops if the process dies.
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
};

// Writes <store>.tmp, flushes it to disk and renames it over the store; on
// failure the old store is untouched and the temporary file removed. Call
// with the lock held. An existing store's permission bits are kept.
bool ReplaceStore(const std::string& path, const std::string& text, std::string& error);

// Renames the store to <store>.corrupt-YYYYMMDD-HHMMSS (with -2, -3... when
// that name is taken). Call with the lock held.
bool SetAside(const std::string& path, std::string& asideName, std::string& error);

}  // namespace kestrum::regstorage
