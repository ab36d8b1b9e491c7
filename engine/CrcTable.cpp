// The portable way: eight bytes a step through eight tables, with no
// instruction that a processor may lack.
#include "engine/Crc.h"

namespace kestrum {

namespace {

// Eight bytes as the CRC takes them, the first in the lowest byte: each unit
// of unitBytes from its last byte to its first.
std::uint64_t FedWord(const std::uint8_t* p, int unitBytes) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k) {
        v = v << 8 | p[k];
    }
    // Swaps the bytes of each pair. Bytes 01 02 03 04 were loaded as 04030201 in the low half and
    // become 03040102, so 02 is fed first.
    if (unitBytes >= 2) {
        v = ((v & 0x00FF00FF00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFu);
    }
    // Needs the swap above as well: exchanging the pairs turns 03040102 into 01020304, which feeds
    // 04 first.
    if (unitBytes == 4) {
        v = ((v & 0x0000FFFF0000FFFFu) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFu);
    }
    return v;
}

// Moves the first byte fed from the lowest place to the highest, where the register that shifts
// left takes its input.
std::uint64_t ByteSwap(std::uint64_t v) {
    v = ((v & 0x00FF00FF00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFu);
    v = ((v & 0x0000FFFF0000FFFFu) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFu);
    return (v << 32) | (v >> 32);
}

template <bool reflected>
std::uint64_t AddBytes(const TCrcTables& t, std::uint64_t crc, const std::uint8_t* bytes,
                       std::size_t count, int unitBytes) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        if constexpr (reflected) {
            crc ^= FedWord(bytes + i, unitBytes);
            // The first byte fed has seven more behind it and so uses t[7]; the last one uses
            // t[0].
            crc = t[7][crc & 0xFF] ^ t[6][(crc >> 8) & 0xFF] ^ t[5][(crc >> 16) & 0xFF] ^
                  t[4][(crc >> 24) & 0xFF] ^ t[3][(crc >> 32) & 0xFF] ^ t[2][(crc >> 40) & 0xFF] ^
                  t[1][(crc >> 48) & 0xFF] ^ t[0][crc >> 56];
        } else {
            crc ^= ByteSwap(FedWord(bytes + i, unitBytes));
            crc = t[7][crc >> 56] ^ t[6][(crc >> 48) & 0xFF] ^ t[5][(crc >> 40) & 0xFF] ^
                  t[4][(crc >> 32) & 0xFF] ^ t[3][(crc >> 24) & 0xFF] ^ t[2][(crc >> 16) & 0xFF] ^
                  t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
        }
    }
    const auto unit = static_cast<std::size_t>(unitBytes);
    // The rest goes through t[0] byte by byte, a whole unit at a time, so count must be a multiple
    // of unitBytes. Units of 1, 2 or 4 bytes divide 8, so i starts here on a unit boundary.
    for (; i < count; i += unit) {
        for (std::size_t k = unit; k-- > 0;) {
            const std::uint8_t b = bytes[i + k];
            if constexpr (reflected) {
                crc = (crc >> 8) ^ t[0][(crc ^ b) & 0xFF];
            } else {
                crc = (crc << 8) ^ t[0][(crc >> 56) ^ b];
            }
        }
    }
    return crc;
}

}  // namespace

std::uint64_t detail::AddCrcTable(const TCrcWays& ways, std::uint64_t reg,
                                  const std::uint8_t* bytes, std::size_t count, int unitBytes) {
    // The direction is chosen once per call, which keeps the test out of the loops.
    return ways.Reflected ? AddBytes<true>(ways.Tables, reg, bytes, count, unitBytes)
                          : AddBytes<false>(ways.Tables, reg, bytes, count, unitBytes);
}

}  // namespace kestrum
