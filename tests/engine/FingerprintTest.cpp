// A block's fingerprint changes with any one of its bytes, wherever it lies:
// in each of the lanes, in the tail after the last whole 32 bytes, or only in
// the length.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Fingerprint.h"

namespace kestrum {
namespace {

TEST(FingerprintTest, AnyChangedByteChangesTheFingerprint) {
    std::vector<std::uint8_t> block(1000);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7);
    }
    const std::uint64_t original = BlockFingerprint(block.data(), block.size());
    EXPECT_EQ(BlockFingerprint(block.data(), block.size()), original);
    for (std::size_t at = 0; at < block.size(); ++at) {
        std::vector<std::uint8_t> changed = block;
        changed[at] ^= 0x80;
        EXPECT_NE(BlockFingerprint(changed.data(), changed.size()), original) << "byte " << at;
    }
    const std::vector<std::uint8_t> zeros(64, 0);
    EXPECT_NE(BlockFingerprint(zeros.data(), 63), BlockFingerprint(zeros.data(), 64))
        << "a zero more";
}

}  // namespace
}  // namespace kestrum
