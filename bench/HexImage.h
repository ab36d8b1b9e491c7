// The Intel HEX files the benches read: records of 16 data bytes, with an 04
// record wherever a 64 KiB page starts, as objcopy writes them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace kestrum::bench {

// One record: its count, offset, type, data and checksum, and a newline.
inline void PutHexRecord(std::string& out, std::uint8_t type, std::uint16_t offset,
                         const std::uint8_t* data, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::uint8_t sum = 0;
    const auto put = [&](std::uint8_t b) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        sum = static_cast<std::uint8_t>(sum + b);
    };
    out += ':';
    put(static_cast<std::uint8_t>(count));
    put(static_cast<std::uint8_t>(offset >> 8));
    put(static_cast<std::uint8_t>(offset));
    put(type);
    for (std::size_t i = 0; i < count; ++i) {
        put(data[i]);
    }
    put(static_cast<std::uint8_t>(0x100 - sum));
    out += '\n';
}

// Writes bytes bytes from base on, each one nextByte() in turn; false when the
// file cannot be written.
template <typename NextByte>
bool WriteHexImage(const std::string& path, std::uint64_t bytes, std::uint32_t base,
                   NextByte nextByte) {
    std::ofstream file(path, std::ios::binary);
    std::string text;
    std::uint8_t data[16];
    for (std::uint64_t at = 0; at < bytes; at += sizeof data) {
        const std::uint32_t address = base + static_cast<std::uint32_t>(at);
        if (at == 0 || (address & 0xFFFF) == 0) {
            const std::uint8_t upper[2] = {static_cast<std::uint8_t>(address >> 24),
                                           static_cast<std::uint8_t>(address >> 16)};
            PutHexRecord(text, 4, 0, upper, 2);
        }
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof data, bytes - at));
        for (std::size_t i = 0; i < count; ++i) {
            data[i] = nextByte();
        }
        PutHexRecord(text, 0, static_cast<std::uint16_t>(address), data, count);
        if (text.size() > (1u << 20)) {
            file << text;
            text.clear();
        }
    }
    PutHexRecord(text, 1, 0, nullptr, 0);
    file << text;
    return static_cast<bool>(file.flush());
}

}  // namespace kestrum::bench
