// File functions for Windows, through the wide API so that every file name works.
#include "platform/File.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "platform/win32/WideText.h"

namespace kestrum {

namespace {

// The handle is opened for overlapped reads, so that the reads of several
// threads run at once (on a handle without it the system does one at a time).
// Such a handle has no position of its own: the position of FileSeek,
// FilePosition and FileRead is kept here, used by one thread at a time.
struct TOpenHandle {
    HANDLE File;
    std::int64_t Position = 0;
    // What FileRead read ahead of the position: each read of such a handle
    // costs far more than a copy, and a unit-by-unit reader asks for a few
    // bytes at a time. The bytes cannot go stale: while the handle is open no
    // other program can open the file, let alone write it.
    std::unique_ptr<unsigned char[]> Ahead;  // kAheadBytes, made by the first FileRead
    std::int64_t AheadAt = 0;
    std::size_t AheadLength = 0;
};

constexpr std::size_t kAheadBytes = 64 * 1024;

TOpenHandle* ToOpen(THandle handle) {
    return handle >= 0 ? reinterpret_cast<TOpenHandle*>(handle) : nullptr;
}

// The event that a thread waits on for its own reads: with several reads of
// one handle in flight, the handle itself cannot tell whose read ended.
class TReadEvent {
public:
    TReadEvent() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~TReadEvent() {
        if (event_ != nullptr) {
            ::CloseHandle(event_);
        }
    }
    TReadEvent(const TReadEvent&) = delete;
    TReadEvent& operator=(const TReadEvent&) = delete;
    HANDLE Get() const { return event_; }

private:
    HANDLE event_;
};

}  // namespace

bool FileExists(const std::string& fileName) {
    if (fileName.empty()) {
        return false;
    }
    // A directory search judges only its first entry, so a name with wildcards
    // passes when its first match is a file; opening such a name fails later.
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileW(win32::Widen(fileName).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::FindClose(search);
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::int64_t FileSize(const std::string& fileName) {
    WIN32_FILE_ATTRIBUTE_DATA entry;
    if (fileName.empty() ||
        !::GetFileAttributesExW(win32::Widen(fileName).c_str(), GetFileExInfoStandard, &entry) ||
        (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>((std::uint64_t{entry.nFileSizeHigh} << 32) |
                                     entry.nFileSizeLow);
}

std::string FullFileName(const std::string& fileName) {
    if (fileName.empty()) {
        return fileName;
    }
    const std::wstring wide = win32::Widen(fileName);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return fileName;
    }
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) {
        return fileName;
    }
    full.resize(written);
    return win32::Narrow(full);
}

THandle FileOpenRead(const std::string& fileName) {
    if (fileName.empty()) {
        return kInvalidHandle;
    }
    // Share mode 0: the open fails while another program has the file open, and
    // while the sum holds it no other program can open it, so the bytes cannot
    // change under the run. No security attributes: child processes do not
    // inherit the handle.
    const HANDLE file = ::CreateFileW(
        win32::Widen(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return kInvalidHandle;
    }
    // Pipes, consoles and devices have no addresses to seek to and may block.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return kInvalidHandle;
    }
    auto* open = new (std::nothrow) TOpenHandle{file, 0, nullptr, 0, 0};
    if (open == nullptr) {
        ::CloseHandle(file);
        return kInvalidHandle;
    }
    return reinterpret_cast<THandle>(open);
}

bool FileSeek(THandle handle, std::int64_t offset) {
    TOpenHandle* open = ToOpen(handle);
    if (open == nullptr || offset < 0) {
        return false;
    }
    open->Position = offset;
    return true;
}

std::int64_t FilePosition(THandle handle) {
    const TOpenHandle* open = ToOpen(handle);
    return open != nullptr ? open->Position : -1;
}

namespace {

// The error of the calling thread's last read; 0 for none (also at the end
// of the file).
thread_local DWORD lastReadError = 0;

// Reads until count bytes arrived or the file ends. A read error counts as the
// end: what has not arrived counts as none.
std::size_t ReadAll(HANDLE file, std::int64_t offset, void* buffer, std::size_t count) {
    thread_local const TReadEvent event;
    lastReadError = 0;
    if (event.Get() == nullptr) {
        lastReadError = ::GetLastError();
        return 0;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED where{};
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + done;
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        // The low bit of the event keeps the read from being posted to a
        // completion port: none is attached, and asking costs a call more.
        where.hEvent = reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(event.Get()) | 1);
        // One ReadFile takes a 32-bit count. It either ends at once or goes on
        // in the background (ERROR_IO_PENDING); either way the result comes
        // from GetOverlappedResult, which waits for this read alone. At the
        // end of the file it fails with ERROR_HANDLE_EOF.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if ((!::ReadFile(file, out + done, want, nullptr, &where) &&
             ::GetLastError() != ERROR_IO_PENDING) ||
            !::GetOverlappedResult(file, &where, &got, TRUE)) {
            const DWORD error = ::GetLastError();
            lastReadError = error == ERROR_HANDLE_EOF ? 0 : error;
            break;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// A short read at the position, served from what was read ahead, which first
// moves there when it does not hold all of the bytes asked for.
std::size_t ReadAhead(TOpenHandle& open, void* buffer, std::size_t count) {
    const std::int64_t at = open.Position;
    if (at < open.AheadAt || at + static_cast<std::int64_t>(count) >
                                 open.AheadAt + static_cast<std::int64_t>(open.AheadLength)) {
        open.AheadLength = ReadAll(open.File, at, open.Ahead.get(), kAheadBytes);
        open.AheadAt = at;
    }
    const auto from = static_cast<std::size_t>(at - open.AheadAt);
    const std::size_t got = std::min(count, open.AheadLength - from);
    std::copy_n(open.Ahead.get() + from, got, static_cast<unsigned char*>(buffer));
    return got;
}

}  // namespace

std::size_t FileRead(THandle handle, void* buffer, std::size_t count) {
    TOpenHandle* open = ToOpen(handle);
    if (open == nullptr) {
        lastReadError = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (count < kAheadBytes && !open->Ahead) {
        open->Ahead.reset(new (std::nothrow) unsigned char[kAheadBytes]);
    }
    const std::size_t got = count < kAheadBytes && open->Ahead
                                ? ReadAhead(*open, buffer, count)
                                : ReadAll(open->File, open->Position, buffer, count);
    open->Position += static_cast<std::int64_t>(got);
    return got;
}

std::size_t FileReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    const TOpenHandle* open = ToOpen(handle);
    if (open == nullptr || offset < 0) {
        lastReadError = open == nullptr ? ERROR_INVALID_HANDLE : ERROR_NEGATIVE_SEEK;
        return 0;
    }
    return ReadAll(open->File, offset, buffer, count);
}

std::string FileReadFailure() {
    if (lastReadError == 0) {
        return {};
    }
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, lastReadError, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text != nullptr ? text : L"", length);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) {
        reason.pop_back();
    }
    return reason.empty() ? "Windows error " + std::to_string(lastReadError)
                          : win32::Narrow(reason);
}

// Windows has no read that leaves out what its cache lacks.
std::size_t FileReadAtCached(THandle, std::int64_t, void*, std::size_t) {
    return kCacheUnknown;
}

bool FileOnRotatingDisk(THandle handle) {
    // The volume that holds the file, by its GUID path ("\\?\Volume{...}\dir\file"
    // cut after the braces), asks its disk whether a seek costs time.
    const TOpenHandle* open = ToOpen(handle);
    wchar_t path[MAX_PATH + 64];
    if (open == nullptr ||
        ::GetFinalPathNameByHandleW(open->File, path, MAX_PATH + 64, VOLUME_NAME_GUID) == 0) {
        return false;
    }
    std::wstring volume(path);
    const std::size_t brace = volume.find(L'}');
    if (brace == std::wstring::npos) {
        return false;
    }
    volume.resize(brace + 1);
    const HANDLE device = ::CreateFileW(volume.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        return false;
    }
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR answer{};
    DWORD got = 0;
    const bool asked = ::DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                         &answer, sizeof answer, &got, nullptr) != 0;
    ::CloseHandle(device);
    return asked && got >= sizeof answer && answer.IncursSeekPenalty;
}

std::size_t FileBlockBytes() {
    // An overlapped read costs more than a plain one (under Wine a call to its
    // server): 1 MiB blocks read a cached file about a quarter faster than
    // 256 KiB ones with eight threads, and no faster with larger ones.
    return std::size_t{1024} * 1024;
}

int UsableProcessors() {
    // The processors of the process's group that its mask allows.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) {
        return 1;
    }
    int count = 0;
    for (; process != 0; process &= process - 1) {
        ++count;
    }
    return count > 0 ? count : 1;
}

// FileOpenRead already asks for FILE_FLAG_SEQUENTIAL_SCAN.
void FileAdviseSequential(THandle) {}

void FileClose(THandle handle) {
    if (TOpenHandle* open = ToOpen(handle)) {
        ::CloseHandle(open->File);
        delete open;
    }
}

TFileStamp FileStamp(THandle handle) {
    BY_HANDLE_FILE_INFORMATION info;
    const TOpenHandle* open = ToOpen(handle);
    if (open == nullptr || !::GetFileInformationByHandle(open->File, &info)) {
        return {};
    }
    const auto join = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    // 100-nanosecond steps since 1601, taken to nanoseconds since 1970 (in
    // that order, so that the product fits).
    constexpr std::int64_t kStepsFrom1601To1970 = 116444736000000000;
    const auto written = static_cast<std::int64_t>(
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    const std::int64_t writtenNs = (written - kStepsFrom1601To1970) * 100;
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            static_cast<std::int64_t>(join(info.nFileSizeHigh, info.nFileSizeLow)), writtenNs,
            writtenNs};
}

}  // namespace kestrum
