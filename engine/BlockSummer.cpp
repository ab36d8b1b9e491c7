#include "engine/BlockSummer.h"

#include <cstring>

#include "engine/WordColumns.h"

namespace kestrum {

const char* TBlockSummer::Version() {
    return WordColumnsVersions().front().Name;
}

TBlockSummer::TBlockSummer(const TParam& param)
    : unitSize_(param.UnitSize),
      littleEndian_(param.LittleEndian),
      signed_(param.Signed),
      addWords_(WordColumnsVersions().front().Add),
      flip_{},
      column_{} {
    if (signed_) {
        const int mostSignificant = littleEndian_ ? unitSize_ - 1 : 0;
        for (int k = 0; k < 8; ++k) {
            flip_[k] = k % unitSize_ == mostSignificant ? 0x80 : 0x00;
        }
    }
}

void TBlockSummer::Add(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t words = count / 8;
    std::uint64_t flipWord;
    std::memcpy(&flipWord, flip_, sizeof flipWord);
    addWords_(bytes, words, flipWord, unitSize_, column_);
    for (std::size_t k = words * 8; k < count; ++k) {
        column_[k % static_cast<std::size_t>(unitSize_)] +=
            static_cast<std::uint8_t>(bytes[k] ^ flip_[k % 8]);
    }
    units_ += count / static_cast<std::size_t>(unitSize_);
}

std::int64_t TBlockSummer::Total() const {
    // Unsigned arithmetic wraps; the true total always fits in 64 bits.
    std::uint64_t total = 0;
    for (int offset = 0; offset < unitSize_; ++offset) {
        const int significance = littleEndian_ ? offset : unitSize_ - 1 - offset;
        total += column_[offset] << (8 * significance);
    }
    if (signed_) {
        total -= units_ << (8 * unitSize_ - 1);
    }
    return static_cast<std::int64_t>(total);
}

}  // namespace kestrum
