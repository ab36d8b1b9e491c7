// Computing a CRC of any model quickly: on x86-64 processors that multiply
// without carries (PCLMULQDQ) by folding 128 bytes at a time, elsewhere with
// tables, eight bytes at a time; chosen once, at run time, as the adder is.
//
// Every model is computed on a 64-bit register: a CRC of width w with
// polynomial P is the same as one of width 64 divided by P x^(64-w), its
// register shifted up by 64 - w. Reflected models keep that register
// reflected (bit 0 the highest power), the others as it is. So one loop, one
// set of tables and one set of folding constants serve every width.
//
// The register can be carried from one piece of input to the next, and the
// registers of pieces computed apart (on several threads) joined in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/CrcModel.h"

namespace kestrum {

// The tables of the portable way: eight of 256 entries, entry b of table k
// what byte b followed by k zero bytes does to a zero register.
using TCrcTables = std::array<std::array<std::uint64_t, 256>, 8>;

// The folding constants: for each distance of 1 to 16 times 128 bits, the two
// multipliers of a 128-bit value's two halves, placed as the fold takes them.
struct alignas(16) TCrcFoldConstants {
    std::uint64_t K[16][2];
};

// One way of adding bytes to a register: reg is the register before, the
// result the register after count bytes (a multiple of unitBytes, 1, 2 or 4),
// each unit of which is taken from its last byte to its first.
struct TCrcWays;
using TCrcAdd = std::uint64_t (*)(const TCrcWays& ways, std::uint64_t reg,
                                  const std::uint8_t* bytes, std::size_t count, int unitBytes);

struct TCrcVersion {
    const char* Name;  // "vpclmul", "pclmul", "table"
    TCrcAdd Add;
};

// What the ways need of a model.
struct TCrcWays {
    bool Reflected;
    TCrcTables Tables;
    TCrcFoldConstants Fold;
};

// The versions that this build holds and the running processor can execute,
// the fastest first; never empty.
const std::vector<TCrcVersion>& CrcVersions();

class TCrc {
public:
    // With the fastest version, or with version (one of CrcVersions()).
    explicit TCrc(const TCrcModel& model);
    TCrc(const TCrcModel& model, const TCrcVersion& version);

    const TCrcModel& Model() const { return model_; }

    // The register before any input (the model's Init), and the value of a
    // register once the input is done (RefOut and XorOut applied).
    std::uint64_t Start() const;
    std::uint64_t Value(std::uint64_t reg) const;

    // The register after count more bytes; with unitBytes 2 or 4 each unit of
    // that many bytes is taken from its last byte to its first (count a
    // multiple of it).
    std::uint64_t Add(std::uint64_t reg, const std::uint8_t* bytes, std::size_t count,
                      int unitBytes = 1) const {
        return add_(*ways_, reg, bytes, count, unitBytes);
    }

    // The register after count more bytes that are all fill, at once.
    std::uint64_t AddFill(std::uint64_t reg, std::uint8_t fill, std::uint64_t count) const;

    // The register of a piece that follows reg: piece is the register of the
    // piece's bytes added to a register of 0, count the number of its bytes.
    std::uint64_t Append(std::uint64_t reg, std::uint64_t piece, std::uint64_t count) const;

    // The CRC of A followed by B, from the CRCs of A and of B and B's length.
    std::uint64_t Combine(std::uint64_t crcA, std::uint64_t crcB, std::uint64_t countB) const;

    // The CRC of bytes alone.
    std::uint64_t Of(const std::uint8_t* bytes, std::size_t count, int unitBytes = 1) const {
        return Value(Add(Start(), bytes, count, unitBytes));
    }

    // Which version of the loop this processor runs.
    static const char* Version();

private:
    std::uint64_t FromValue(std::uint64_t value) const;
    // The register multiplied by x^(8 count), modulo the register's polynomial.
    std::uint64_t Shift(std::uint64_t reg, std::uint64_t count) const;

    TCrcModel model_;
    std::uint64_t poly64_;                  // P x^(64-w), its x^64 term left out
    std::array<std::uint64_t, 64> powers_;  // x^(2^k) modulo the register's polynomial
    std::shared_ptr<const TCrcWays> ways_;  // on the heap, and shared by copies: 16 KiB
    TCrcAdd add_;
};

namespace detail {
std::uint64_t AddCrcTable(const TCrcWays& ways, std::uint64_t reg, const std::uint8_t* bytes,
                          std::size_t count, int unitBytes);
std::uint64_t AddCrcPclmul(const TCrcWays& ways, std::uint64_t reg, const std::uint8_t* bytes,
                           std::size_t count, int unitBytes);
std::uint64_t AddCrcVpclmul(const TCrcWays& ways, std::uint64_t reg, const std::uint8_t* bytes,
                            std::size_t count, int unitBytes);
// The bits of v in the opposite order.
std::uint64_t Reflect64(std::uint64_t v);
}  // namespace detail

}  // namespace kestrum
