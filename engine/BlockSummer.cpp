#include "engine/BlockSummer.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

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

namespace {

// Below this a part is added sooner than another thread starts.
constexpr std::size_t kPartBytes = std::size_t{4} << 20;

// Each thread's total, a cache line of its own.
struct alignas(64) TPartTotal {
    std::int64_t Value = 0;
};

}  // namespace

std::int64_t SumUnitsOnThreads(const TParam& param, const std::uint8_t* bytes, std::size_t count,
                               int threads) {
    const std::size_t parts = std::clamp<std::size_t>(
        count / kPartBytes, 1, static_cast<std::size_t>(std::max(threads, 1)));
    // Each part a whole number of 64-byte lines, so that it starts at a unit
    // boundary; the last takes the rest.
    const std::size_t share = count / parts / 64 * 64;
    std::vector<TPartTotal> totals(parts);
    const auto add = [&](std::size_t part) {
        const std::size_t begin = part * share;
        const std::size_t end = part + 1 == parts ? count : begin + share;
        TBlockSummer summer(param);
        summer.Add(bytes + begin, end - begin);
        totals[part].Value = summer.Total();
    };
    std::vector<std::thread> helpers;
    std::size_t started = 1;  // part 0 is the calling thread's
    try {
        helpers.reserve(parts - 1);
        for (; started < parts; ++started) {
            helpers.emplace_back(add, started);
        }
    } catch (const std::system_error&) {
        // No more threads to be had: the calling thread adds the parts left.
    }
    add(0);
    for (std::size_t part = started; part < parts; ++part) {
        add(part);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    std::uint64_t total = 0;  // wrapping, as the summer's own
    for (const TPartTotal& part : totals) {
        total += static_cast<std::uint64_t>(part.Value);
    }
    return static_cast<std::int64_t>(total);
}

}  // namespace kestrum
