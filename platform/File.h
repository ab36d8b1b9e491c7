// File functions of the platform layer: the few operations the engine needs to
// test, open and read a user's file. No OS header here; one implementation per
// backend (platform/posix/File.cpp, platform/win32/File.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum {

// An open file; negative means invalid.
using THandle = std::intptr_t;
constexpr THandle kInvalidHandle = -1;

// True when the name exists and is not a directory. On Windows the test is a
// directory search judging the first match (so wildcards may pass); on POSIX it
// is a plain existence test.
bool FileExists(const std::string& fileName);

// The size in bytes of the named regular file, from its directory entry: the
// file is neither opened nor read. -1 when the name cannot be queried or names
// something else (a directory, a FIFO, a device).
std::int64_t FileSize(const std::string& fileName);

// The name made absolute against the current folder, so that it still names
// the same file once stored and read back from elsewhere; an absolute name,
// or one that cannot be made absolute, comes back as it is.
std::string FullFileName(const std::string& fileName);

// Opens an existing file for reading only. Never creates, changes or truncates
// the file, never blocks (a FIFO without a writer, a device), and the handle is
// not inherited by child processes. Returns kInvalidHandle on failure.
THandle FileOpenRead(const std::string& fileName);

// Moves to an absolute byte offset. A negative offset fails. Seeking beyond the
// end of the file succeeds (the next read then returns 0). Returns false on failure.
bool FileSeek(THandle handle, std::int64_t offset);

// The current byte offset from the start, or -1 on failure.
std::int64_t FilePosition(THandle handle);

// Reads up to count bytes; returns how many arrived (0 at end of file). A read
// error counts as none, so it returns 0 too. Retries interrupted and short reads
// until count bytes arrived or the file ends.
std::size_t FileRead(THandle handle, void* buffer, std::size_t count);

// Reads up to count bytes at an absolute offset, as FileRead does, without
// using or moving the handle's position, so several threads may read one
// handle at once, and the system runs their reads side by side. Returns how
// many arrived (0 at end of file, on a read error or for a negative offset).
std::size_t FileReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count);

// Why the last FileRead or FileReadAt on the calling thread delivered fewer
// bytes than it was asked for: the system's own text for its read error, or
// empty when the file ended there (or nothing was missing). Each such read
// sets it anew; the readers of a range each have their own.
std::string FileReadFailure();

// The value of FileReadAtCached where the system cannot tell what its file
// cache holds: nothing was read.
constexpr std::size_t kCacheUnknown = static_cast<std::size_t>(-1);

// Reads as FileReadAt does, but only bytes that the system's file cache holds
// now: it never waits for a disk. Returns how many arrived, counted from
// offset; fewer than count when the rest has to come from the disk (or the
// file ends there). kCacheUnknown where the system has no such read.
std::size_t FileReadAtCached(THandle handle, std::int64_t offset, void* buffer, std::size_t count);

// True when the system says that the file lies on a rotating disk, where reads
// at several places at once cost the head's travel; false when it says not, or
// cannot tell.
bool FileOnRotatingDisk(THandle handle);

// How many bytes each read of a long run over a file should ask for: what
// read a cached file fastest with the sum's adding after each block (POSIX:
// a block that stays in a core's cache; Windows, where each read costs more:
// a larger one).
std::size_t FileBlockBytes();

// How many processors the calling process may run on: its affinity, which a
// user may have narrowed (taskset, start /affinity), not the machine's count.
// At least 1.
int UsableProcessors();

// Tells the system that the file is about to be read once from start to end, so
// that it may read further ahead. Only a hint: nothing changes where the system
// has none, or where the open already gives it (FileOpenRead on Windows).
void FileAdviseSequential(THandle handle);

// Closes a handle; an invalid handle is ignored.
void FileClose(THandle handle);

// What tells whether an open file's bytes may have changed: which file it is,
// its size, and when its data and its entry last changed, in nanoseconds
// since 1970. Reading the file changes none of them.
struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Identity = 0;  // the file's number on its device
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of an open file, or TFileStamp{} when it cannot be queried. On
// Windows, whose open keeps every other program from writing, the change
// time is the last write time.
TFileStamp FileStamp(THandle handle);

// A watch over an open file that tells whether it changed since, without
// relying on its times: on a file system that keeps whole seconds (or two, as
// FAT does), a write in the same second leaves the stamp as it was. Where the
// system offers such a watch, it sees writes, truncation, changes of the
// entry (times, mode, links) and a rename or removal by any program on this
// machine. Returns kInvalidHandle where there is none to be had (Windows, whose
// open keeps every writer out; a system without the facility); the stamp is
// then the only check.
THandle FileWatchStart(THandle file);

// True when the watch has seen a change since it started, or can no longer
// tell (its queue overflowed). Asking again gives the same answer; asking an
// invalid watch gives false.
bool FileWatchSawChange(THandle watch);

// Ends a watch; an invalid one is ignored. This may take milliseconds (on
// Linux the system waits until no one can be reading the watch's events):
// one watch for a sum, not one for every glance at a file.
void FileWatchStop(THandle watch);

}  // namespace kestrum
