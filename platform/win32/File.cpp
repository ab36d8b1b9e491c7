// File functions for Windows, through the wide API so that every file name works.
#include "platform/File.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/WideText.h"

namespace kestrum {

namespace {

HANDLE ToHandle(THandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool IsValid(THandle handle) {
    return handle >= 0;
}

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
    const HANDLE file =
        ::CreateFileW(win32::Widen(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return kInvalidHandle;
    }
    // Pipes, consoles and devices have no addresses to seek to and may block.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return kInvalidHandle;
    }
    return reinterpret_cast<THandle>(file);
}

bool FileSeek(THandle handle, std::int64_t offset) {
    if (!IsValid(handle) || offset < 0) {
        return false;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return ::SetFilePointerEx(ToHandle(handle), distance, nullptr, FILE_BEGIN) != 0;
}

std::int64_t FilePosition(THandle handle) {
    if (!IsValid(handle)) {
        return -1;
    }
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(ToHandle(handle), zero, &position, FILE_CURRENT)) {
        return -1;
    }
    return position.QuadPart;
}

namespace {

// Reads until count bytes arrived or the file ends, at the handle's position or,
// when offset is not negative, at that offset. A read error counts as the end:
// what has not arrived counts as none.
std::size_t ReadAll(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // On a handle opened without FILE_FLAG_OVERLAPPED, the offset in the
        // OVERLAPPED makes this a plain blocking read at that offset; the
        // system keeps reads on one handle from mixing.
        OVERLAPPED where{};
        if (offset >= 0) {
            const std::uint64_t at = static_cast<std::uint64_t>(offset) + done;
            where.Offset = static_cast<DWORD>(at);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
        }
        // One ReadFile takes a 32-bit count.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(ToHandle(handle), out + done, want, &got, offset >= 0 ? &where : nullptr) ||
            got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace

std::size_t FileRead(THandle handle, void* buffer, std::size_t count) {
    return IsValid(handle) ? ReadAll(handle, -1, buffer, count) : 0;
}

std::size_t FileReadAt(THandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    return IsValid(handle) && offset >= 0 ? ReadAll(handle, offset, buffer, count) : 0;
}

// Windows has no read that leaves out what its cache lacks.
std::size_t FileReadAtCached(THandle, std::int64_t, void*, std::size_t) {
    return kCacheUnknown;
}

bool FileOnRotatingDisk(THandle) {
    return false;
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
    if (IsValid(handle)) {
        ::CloseHandle(ToHandle(handle));
    }
}

TFileStamp FileStamp(THandle handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsValid(handle) || !::GetFileInformationByHandle(ToHandle(handle), &info)) {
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
