#include "StandInFile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace kestrum {
namespace {

struct TOpen {
    std::string Name;
    std::int64_t Position = 0;
    bool Closed = false;
};

// The run reads from two threads at once while the window's thread may open
// and close: one call at a time keeps the handles, the files and the pending
// change consistent.
std::mutex reading;
std::vector<TOpen> opened;
struct TWatch {
    std::string Name;
    int ChangesBefore = 0;
    bool Stopped = false;
};
std::vector<TWatch> watches;
std::function<void(standin::TFile&)> pendingChange;
int readsDone = 0;

std::atomic<standin::ECache> cache{standin::ECache::Unknown};
std::function<void()> beforeEachRead;  // set while no read runs
std::atomic<bool> rotating{false};

// Reads before the hold; -1 for no hold.
std::mutex gateLock;
std::condition_variable gateChanged;
int readsBeforeHold = -1;
int readsHeld = 0;
int holdsEnded = 0;  // by LetHeldReadsGo: a read held before one of them goes on

void PassTheGate() {
    std::unique_lock lock(gateLock);
    ++readsHeld;
    const int arrived = holdsEnded;
    gateChanged.wait(lock, [&] { return readsBeforeHold != 0 || holdsEnded != arrived; });
    if (holdsEnded != arrived) {
        return;  // no longer counted as held
    }
    --readsHeld;
    if (readsBeforeHold > 0) {
        --readsBeforeHold;
    }
}

TOpen* Find(THandle handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= opened.size() ||
        opened[static_cast<std::size_t>(handle)].Closed) {
        return nullptr;
    }
    return &opened[static_cast<std::size_t>(handle)];
}

}  // namespace

namespace standin {

std::map<std::string, TFile>& Files() {
    static std::map<std::string, TFile> files;
    return files;
}

void AfterNextRead(std::function<void(TFile&)> change) {
    pendingChange = std::move(change);
}

void HoldReadsAfter(int count) {
    const std::lock_guard lock(gateLock);
    readsBeforeHold = std::max(0, count);
}

void LetHeldReadsGo() {
    {
        const std::lock_guard lock(gateLock);
        ++holdsEnded;
        readsHeld = 0;
    }
    gateChanged.notify_all();
}

void ReleaseReads() {
    {
        const std::lock_guard lock(gateLock);
        readsBeforeHold = -1;
    }
    gateChanged.notify_all();
}

void SetCache(ECache mode) {
    cache = mode;
}

void BeforeEachRead(std::function<void()> hook) {
    beforeEachRead = std::move(hook);
}

void SetRotating(bool onRotatingDisk) {
    rotating = onRotatingDisk;
}

int ReadsHeld() {
    const std::lock_guard lock(gateLock);
    return readsHeld;
}

int ReadsDone() {
    const std::lock_guard lock(reading);
    return readsDone;
}

int OpenHandles() {
    const std::lock_guard lock(reading);
    return static_cast<int>(
        std::count_if(opened.begin(), opened.end(), [](const TOpen& f) { return !f.Closed; }));
}

}  // namespace standin

bool FileExists(const std::string& fileName) {
    return standin::Files().count(fileName) != 0;
}

// The stand-in files lie in no folder: each name is as full as it gets.
std::string FullFileName(const std::string& fileName) {
    return fileName;
}

std::int64_t FileSize(const std::string& fileName) {
    auto it = standin::Files().find(fileName);
    return it == standin::Files().end() ? -1 : static_cast<std::int64_t>(it->second.Bytes.size());
}

THandle FileOpenRead(const std::string& fileName) {
    if (!FileExists(fileName)) {
        return kInvalidHandle;
    }
    const std::lock_guard lock(reading);
    opened.push_back(TOpen{fileName});
    return static_cast<THandle>(opened.size() - 1);
}

bool FileSeek(THandle handle, std::int64_t offset) {
    const std::lock_guard lock(reading);
    TOpen* file = Find(handle);
    if (!file || offset < 0) {
        return false;
    }
    file->Position = offset;
    return true;
}

std::int64_t FilePosition(THandle handle) {
    const std::lock_guard lock(reading);
    TOpen* file = Find(handle);
    return file ? file->Position : -1;
}

namespace {

// The reason that FileReadFailure gives for the calling thread's last read:
// plain characters, so that a reader thread's end runs no destructor of the
// tests' (a run under Wine once hung as such a thread ended).
thread_local char lastReadFailure[256];

void KeepReadFailure(const std::string& reason) {
    const std::size_t length = std::min(reason.size(), sizeof lastReadFailure - 1);
    std::memcpy(lastReadFailure, reason.data(), length);
    lastReadFailure[length] = '\0';
}

std::size_t ReadAt(TOpen& file, std::int64_t position, void* buffer, std::size_t count) {
    standin::TFile& data = standin::Files()[file.Name];
    auto size = static_cast<std::int64_t>(data.Bytes.size());
    lastReadFailure[0] = '\0';
    if (data.FailsAt >= 0 && position + static_cast<std::int64_t>(count) > data.FailsAt) {
        size = std::min(size, data.FailsAt);
        KeepReadFailure(data.ReadFailure);
    }
    const auto got = static_cast<std::size_t>(
        std::clamp<std::int64_t>(size - position, 0, static_cast<std::int64_t>(count)));
    if (got > 0) {
        std::memcpy(buffer, data.Bytes.data() + position, got);
        ++readsDone;
    }
    if (auto change = std::exchange(pendingChange, nullptr)) {
        const standin::TFile before = data;
        change(data);
        if (data.Bytes != before.Bytes || !(data.Stamp == before.Stamp)) {
            ++data.Changes;
        }
    }
    return got;
}

}  // namespace

std::size_t FileRead(THandle handle, void* buffer, std::size_t count) {
    PassTheGate();
    const std::lock_guard lock(reading);
    TOpen* file = Find(handle);
    if (!file) {
        return 0;
    }
    const std::size_t got = ReadAt(*file, file->Position, buffer, count);
    file->Position += static_cast<std::int64_t>(got);
    return got;
}

namespace {

std::size_t ReadAtOffset(THandle handle, std::int64_t offset, void* buffer, std::size_t count,
                         bool atTheGate) {
    if (beforeEachRead) {
        beforeEachRead();
    }
    if (atTheGate) {
        PassTheGate();
    }
    const std::lock_guard lock(reading);
    TOpen* file = Find(handle);
    return file && offset >= 0 ? ReadAt(*file, offset, buffer, count) : 0;
}

}  // namespace

std::size_t FileReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    return ReadAtOffset(handle, offset, buffer, count, true);
}

std::string FileReadFailure() {
    return std::string(lastReadFailure);
}

std::size_t FileReadAtCached(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    switch (cache.load()) {
        case standin::ECache::Cold:
            return 0;
        case standin::ECache::Warm:
            return ReadAtOffset(handle, offset, buffer, count, true);
        case standin::ECache::Partial:
            return ReadAtOffset(handle, offset, buffer, count / 2, false);
        case standin::ECache::Unknown:
            break;
    }
    return kCacheUnknown;
}

bool FileOnRotatingDisk(THandle) {
    return rotating;
}

std::size_t FileBlockBytes() {
    return std::size_t{256} * 1024;
}

// Four processors, whatever machine runs the tests.
int UsableProcessors() {
    return 4;
}

void FileAdviseSequential(THandle) {}

void FileClose(THandle handle) {
    const std::lock_guard lock(reading);
    if (TOpen* file = Find(handle)) {
        file->Closed = true;
    }
}

TFileStamp FileStamp(THandle handle) {
    const std::lock_guard lock(reading);
    TOpen* file = Find(handle);
    if (!file) {
        return {};
    }
    const standin::TFile& data = standin::Files()[file->Name];
    TFileStamp stamp = data.Stamp;
    stamp.Size = static_cast<std::int64_t>(data.Bytes.size());
    return stamp;
}

THandle FileWatchStart(THandle file) {
    const std::lock_guard lock(reading);
    TOpen* open = Find(file);
    if (!open || !standin::Files()[open->Name].Watchable) {
        return kInvalidHandle;
    }
    watches.push_back(TWatch{open->Name, standin::Files()[open->Name].Changes});
    return static_cast<THandle>(watches.size() - 1);
}

bool FileWatchSawChange(THandle watch) {
    const std::lock_guard lock(reading);
    if (watch < 0 || static_cast<std::size_t>(watch) >= watches.size() ||
        watches[static_cast<std::size_t>(watch)].Stopped) {
        return false;
    }
    const TWatch& w = watches[static_cast<std::size_t>(watch)];
    return standin::Files()[w.Name].Changes != w.ChangesBefore;
}

void FileWatchStop(THandle watch) {
    const std::lock_guard lock(reading);
    if (watch >= 0 && static_cast<std::size_t>(watch) < watches.size()) {
        watches[static_cast<std::size_t>(watch)].Stopped = true;
    }
}

}  // namespace kestrum
