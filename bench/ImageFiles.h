// The S-record and ELF files the image bench reads, beside the Intel HEX of
// bench/HexImage.h: the same bytes at the same addresses.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kestrum::bench {

// S3 records of 16 data bytes from base on, an S0 header first and an S7 end
// last, as objcopy writes them.
template <typename NextByte>
bool WriteSRecordImage(const std::string& path, std::uint64_t bytes, std::uint32_t base,
                       NextByte nextByte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::ofstream file(path, std::ios::binary);
    std::string text;
    const auto record = [&](int type, std::uint32_t address, const std::uint8_t* data,
                            std::size_t count, std::size_t addressBytes) {
        std::uint8_t sum = 0;
        const auto put = [&](std::uint8_t b) {
            text += kDigits[b >> 4];
            text += kDigits[b & 15];
            sum = static_cast<std::uint8_t>(sum + b);
        };
        text += 'S';
        text += static_cast<char>('0' + type);
        put(static_cast<std::uint8_t>(addressBytes + count + 1));
        for (std::size_t i = addressBytes; i-- > 0;) {
            put(static_cast<std::uint8_t>(address >> (8 * i)));
        }
        for (std::size_t i = 0; i < count; ++i) {
            put(data[i]);
        }
        put(static_cast<std::uint8_t>(0xFF - sum));
        text += '\n';
    };
    record(0, 0, reinterpret_cast<const std::uint8_t*>("bench"), 5, 2);
    std::uint8_t data[16];
    for (std::uint64_t at = 0; at < bytes; at += sizeof data) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof data, bytes - at));
        for (std::size_t i = 0; i < count; ++i) {
            data[i] = nextByte();
        }
        record(3, base + static_cast<std::uint32_t>(at), data, count, 4);
        if (text.size() > (1u << 20)) {
            file << text;
            text.clear();
        }
    }
    record(7, base, nullptr, 0, 4);
    file << text;
    return static_cast<bool>(file.flush());
}

// A 32-bit little-endian executable with one PT_LOAD segment at base and
// its one section, .text, holding the bytes, which start at offset
// kElfDataOffset of the file.
inline constexpr std::uint32_t kElfDataOffset = 0x1000;

template <typename NextByte>
bool WriteElfImage(const std::string& path, std::uint32_t bytes, std::uint32_t base,
                   NextByte nextByte) {
    std::vector<std::uint8_t> head(kElfDataOffset, 0);
    const auto put = [&](std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value,
                         int n) {
        for (int i = 0; i < n; ++i) {
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    const char names[] = "\0.text\0.shstrtab";  // with its own last zero: 17 bytes
    const std::uint32_t namesOffset = kElfDataOffset + bytes;
    const std::uint32_t sectionsOffset = (namesOffset + sizeof names + 3) & ~3u;
    const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    std::copy(std::begin(ident), std::end(ident), head.begin());
    put(head, 16, 2, 2);               // ET_EXEC
    put(head, 18, 40, 2);              // EM_ARM
    put(head, 20, 1, 4);               // EV_CURRENT
    put(head, 24, base, 4);            // entry
    put(head, 28, 52, 4);              // program headers
    put(head, 32, sectionsOffset, 4);  // section headers
    put(head, 40, 52, 2);              // header size
    put(head, 42, 32, 2);              // one program header of 32 bytes
    put(head, 44, 1, 2);
    put(head, 46, 40, 2);  // three section headers of 40 bytes
    put(head, 48, 3, 2);
    put(head, 50, 2, 2);  // the names' section
    const std::uint32_t load[] = {1, kElfDataOffset, base, base, bytes, bytes, 5, 0x1000};
    for (int i = 0; i < 8; ++i) {
        put(head, 52 + 4 * static_cast<std::size_t>(i), load[i], 4);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(head.data()),
               static_cast<std::streamsize>(head.size()));
    std::vector<char> block(1 << 20);
    for (std::uint32_t done = 0; done < bytes;) {
        const std::uint32_t n = std::min<std::uint32_t>(bytes - done, 1u << 20);
        for (std::uint32_t i = 0; i < n; ++i) {
            block[i] = static_cast<char>(nextByte());
        }
        file.write(block.data(), n);
        done += n;
    }
    file.write(names, sizeof names);
    std::vector<std::uint8_t> tail(sectionsOffset - namesOffset - sizeof names + 3 * 40, 0);
    const std::size_t s = tail.size() - 3 * 40;
    const std::uint32_t text[] = {1, 1, 6, base, kElfDataOffset, bytes, 0, 0, 4, 0};
    const std::uint32_t strtab[] = {7, 3, 0, 0, namesOffset, sizeof names, 0, 0, 1, 0};
    for (int i = 0; i < 10; ++i) {
        put(tail, s + 40 + 4 * static_cast<std::size_t>(i), text[i], 4);
        put(tail, s + 80 + 4 * static_cast<std::size_t>(i), strtab[i], 4);
    }
    file.write(reinterpret_cast<const char*>(tail.data()),
               static_cast<std::streamsize>(tail.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace kestrum::bench
