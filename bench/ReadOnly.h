// The reference process of the benches that time kestrum-sum against reading
// alone: a file read whole as the sum reads it, with positional reads on the
// threads the sum would use (ReadRange), nothing added.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "engine/RangeReader.h"
#include "platform/File.h"

namespace kestrum::bench {

// The exit code of a program that does only this: 0 when the file was read whole.
inline int ReadOnly(const char* path) {
    const THandle file = FileOpenRead(path);
    const std::int64_t size = FileStamp(file).Size;
    if (file < 0 || size < 0) {
        return 1;
    }
    const auto bytes = static_cast<std::uint64_t>(size);
    std::atomic<std::uint8_t> seen{0};
    const bool whole =
        ReadRange(file, 0, bytes, ReadersFor(bytes),
                  [&seen](int, std::uint64_t, const std::uint8_t* data, std::size_t count) {
                      seen.fetch_xor(data[count - 1], std::memory_order_relaxed);
                  });
    FileClose(file);
    std::printf("%u\n", seen.load());
    return whole ? 0 : 1;
}

}  // namespace kestrum::bench
