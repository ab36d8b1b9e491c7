// ELF files made in the test, read by their sections: where each lands, what
// is left out above FFFFFFFF, the headers that must be refused, pieces longer
// than a block, and a reading that is stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "engine/SumMonitor.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/engine/ImageOutcome.h"
#include "tests/support/RandomBytes.h"

namespace kestrum {
namespace {

using test::TBytes;
using test::TElfSection;
using test::TElfSegment;

using TNote = TImageNote;
using EKind = TImageNote::EKind;

using test::Data;
using test::Failure;
using test::TOutcome;

TOutcome ReadElf(const TBytes& file) {
    return test::Read(file, TImageFormat::Elf);
}

TBytes Filled(std::size_t size, std::uint8_t byte) {
    return TBytes(size, byte);
}

TEST(ElfSectionsTest, EachSectionWithContentsAtItsLoadAddress) {
    // Flash at 08000000: the headers the segment starts with (8 bytes), a
    // 3-byte .text, 13 bytes of padding, a 16-aligned .rodata. Data run in RAM
    // at 20000000 and are loaded at 08000100; zeroed data after them; a
    // section that is not allocated; one that no segment holds, which lands
    // at its own address.
    TBytes flash(28, 0);  // the padding: zeros
    // EE marks the header bytes, which no section covers; they would show in the result if the
    // whole segment were taken.
    std::fill_n(flash.begin(), 8, std::uint8_t{0xEE});
    std::copy_n(TBytes{1, 2, 3}.begin(), 3, flash.begin() + 8);
    std::copy_n(TBytes{0x44, 0x33, 0x22, 0x11}.begin(), 4, flash.begin() + 24);
    // The first address is where a segment is loaded, the second where it runs. A section's
    // address is matched against the second and moved to the first: .data at 20000000 lands at
    // 08000100.
    const std::vector<TElfSegment> segments = {{1, 0x08000000, 0x08000000, flash, 0},
                                               {1, 0x08000100, 0x20000000, {5, 6}, 16},
                                               {1, 0x30000000, 0x30000000, {7, 7, 7, 7}, 0}};
    // Three sections drop out, each for its own reason: .bss has type 8, which has no bytes in the
    // file, .comment lacks the allocation flag 2, and .empty has size 0. The bytes of .stray lie
    // in the third segment's data, but its address 40000000 is outside every segment's run range,
    // so no load address replaces it.
    const std::vector<TElfSection> sections = {
        {".text", 1, 6, 0x08000008, 0, 8, 3},   {".rodata", 1, 2, 0x08000018, 0, 24, 4},
        {".data", 1, 3, 0x20000000, 1, 0, 2},   {".bss", 8, 3, 0x20000002, 1, 2, 16},
        {".comment", 1, 0, 0, 0, 0, 8},         {".stray", 1, 2, 0x40000000, 2, 0, 2},
        {".empty", 1, 2, 0x08000030, 0, 28, 0},
    };
    // The padding is not filled in: .text ends at 0800000A and .rodata starts at 08000018, so they
    // stay separate pieces.
    const TOutcome expected = Data({{0x08000008, {1, 2, 3}},
                                    {0x08000018, {0x44, 0x33, 0x22, 0x11}},
                                    {0x08000100, {5, 6}},
                                    {0x40000000, {7, 7}}});
    // Byte order and class affect the header fields only. The contents come out as they lie in the
    // file, 44 33 22 11 in all four variants.
    for (const bool wide : {false, true}) {
        for (const bool big : {false, true}) {
            EXPECT_EQ(ReadElf(test::ElfFile(wide, big, segments, sections)), expected)
                << "wide " << wide << " big-endian " << big;
        }
    }
    // Without section headers the same file is its segments' bytes.
    const TOutcome bySegments = ReadElf(test::ElfFile(false, false, segments));
    // Now the first piece is all 28 bytes, headers and padding included. The count is asserted
    // because the next line indexes the list.
    ASSERT_EQ(bySegments.segments.size(), 3u) << bySegments;
    EXPECT_EQ(bySegments.segments[0], (std::pair{std::uint32_t{0x08000000}, flash}));
}

TEST(ElfSectionsTest, PiecesAboveFFFFFFFFAreLeftOutAndNamed) {
    // Three bytes from 100000000 end at 100000002, and the notes below give that last address, not
    // the one after it.
    const std::vector<TElfSegment> segments = {{1, 0x08000000, 0x08000000, {1, 2}, 0},
                                               {1, 0x100000000, 0x100000000, {3, 4, 5}, 0}};
    const std::vector<TElfSection> sections = {{".text", 1, 6, 0x08000000, 0, 0, 2},
                                               {".high", 1, 2, 0x100000000, 1, 0, 3}};
    // A piece wholly above FFFFFFFF is left out with a note, under its section name or, without
    // sections, its program header number counted from 1. One that crosses the limit fails the
    // whole reading: five bytes from FFFFFFFC would need 100000000. Two bytes from FFFFFFFE still
    // fit, though start plus size is 100000000, which wraps to 0 in 32 bits.
    const struct {
        const char* name;
        TBytes file;
        TOutcome expected;
    } cases[] = {
        {"a section", test::ElfFile(true, false, segments, sections),
         Data({{0x08000000, {1, 2}}}, {{EKind::LeftOut, ".high", 0x100000000, 0x100000002, 0}})},
        {"a segment, without section headers", test::ElfFile(true, true, segments),
         Data({{0x08000000, {1, 2}}},
              {{EKind::LeftOut, "プログラムヘッダー 2", 0x100000000, 0x100000002, 0}})},
        {"nothing but what lies above: an empty image", test::ElfFile(true, false, {segments[1]}),
         Data({}, {{EKind::LeftOut, "プログラムヘッダー 1", 0x100000000, 0x100000002, 0}})},
        {"a segment that ends exactly at FFFFFFFF is data",
         test::ElfFile(false, false, {{1, 0xFFFFFFFE, 0, {7, 8}, 0}}),
         Data({{0xFFFFFFFE, {7, 8}}})},
        {"a section that ends exactly at FFFFFFFF is data",
         test::ElfFile(true, false, {{1, 0xFFFFFFFC, 0xFFFFFFFC, {6, 7, 8, 9}, 0}},
                       {{".top", 1, 2, 0xFFFFFFFE, 0, 2, 2}}),
         Data({{0xFFFFFFFE, {8, 9}}})},
        {"a section across FFFFFFFF stops the reading",
         test::ElfFile(true, false, {{1, 0xFFFFFFFC, 0xFFFFFFFC, {6, 7, 8, 9, 10}, 0}},
                       {{".across", 1, 2, 0xFFFFFFFC, 0, 0, 5}}),
         Failure(msg::kElfAddressTooHigh)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadElf(c.file), c.expected) << c.name;
    }
}

// Sets a 2-byte field of a little-endian file.
TBytes WithField(TBytes file, std::size_t at, std::uint16_t value) {
    // Low byte first. The file is taken by value, so one sample serves several cases unchanged; at
    // + 1 must lie inside it.
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    return file;
}

TEST(ElfSectionsTest, BrokenHeadersFailWithTheirTexts) {
    const TBytes narrow = test::ElfFile(false, false, {{1, 0x100, 0x100, {1, 2}, 0}},
                                        {{".text", 1, 6, 0x100, 0, 0, 2}});
    const TBytes wide = test::ElfFile(true, false, {{1, 0x100, 0x100, {1, 2}, 0}},
                                      {{".text", 1, 6, 0x100, 0, 0, 2}});
    // In a 32-bit header the program entry size is at offset 42, the section entry size at 46 and
    // the section count at 48; in a 64-bit header the program entry size is at 54. A count of 200
    // asks for 200 * 40 = 8000 bytes of table, more than the file has. In the overlap cases .data
    // is loaded at 101, where .rodata already has 2: a 3 there fails with both names, an equal 2
    // passes.
    const struct {
        const char* name;
        TBytes file;
        std::string expected;
    } cases[] = {
        // e_phentsize below an entry's size: 0 must not divide, 16 must not
        // read past the entries.
        {"a program header entry size of 0", WithField(narrow, 42, 0), msg::kElfInconsistent},
        {"a program header entry size of 16", WithField(narrow, 42, 16), msg::kElfInconsistent},
        {"a 64-bit entry size of 32-bit entries", WithField(wide, 54, 32), msg::kElfInconsistent},
        {"a section header entry size of 8", WithField(narrow, 46, 8), msg::kElfInconsistent},
        {"a section table past the end", WithField(narrow, 48, 200), msg::kElfTruncated},
        {"a section past the end of the file",
         test::ElfFile(false, false, {{1, 0x100, 0x100, {1, 2}, 0}},
                       {{".text", 1, 6, 0x5000, 0, 0, 4096}}),
         msg::kElfTruncated},
        {"sections that give one address other bytes",
         test::ElfFile(false, false, {{1, 0x100, 0x100, {1, 2}, 0}, {1, 0x101, 0x20000000, {3}, 0}},
                       {{".rodata", 1, 2, 0x100, 0, 0, 2}, {".data", 1, 3, 0x20000000, 1, 0, 1}}),
         "セクション .rodata と .data のデータが重なっています。"},
        {"sections with equal bytes at one address are fine",
         test::ElfFile(false, false, {{1, 0x100, 0x100, {1, 2}, 0}, {1, 0x101, 0x20000000, {2}, 0}},
                       {{".rodata", 1, 2, 0x100, 0, 0, 2}, {".data", 1, 3, 0x20000000, 1, 0, 1}}),
         ""},
    };
    for (const auto& c : cases) {
        // Only the failure text is compared, so an empty one means that the reading succeeded,
        // whatever pieces it gave.
        EXPECT_EQ(ReadElf(c.file).failure, c.expected) << c.name;
    }
}

TEST(ElfSectionsTest, APieceLongerThanABlockIsReadWhole) {
    // Read in blocks of 1 MiB: the bytes of each block at their own place.
    const TBytes bytes = test::RandomBytes((std::size_t{1} << 20) * 2 + 4097, 7);
    const std::vector<TElfSegment> segment = {{1, 0x10000000, 0x10000000, bytes, 0}};
    // The same bytes are read once through the program header and once through a section, as
    // either can supply the pieces.
    for (const TBytes& file :
         {test::ElfFile(false, true, segment),
          test::ElfFile(false, true, segment, {{".text", 1, 6, 0x10000000, 0, 0, bytes.size()}})}) {
        const TOutcome outcome = ReadElf(file);
        // The blocks must come out joined as one piece, not as three that touch.
        ASSERT_EQ(outcome.segments.size(), 1u) << outcome;
        EXPECT_EQ(outcome.segments[0].first, 0x10000000u);
        EXPECT_TRUE(outcome.segments[0].second == bytes);
    }
}

// A file whose reads of its data (from dataFrom, for size bytes) cancel the
// monitor: the reading is stopped while it reads them.
class TCancellingSource : public TImageSource {
public:
    TCancellingSource(const TBytes& bytes, std::uint64_t dataFrom, std::uint64_t size,
                      TSumMonitor& monitor)
        : memory_(bytes), dataFrom_(dataFrom), dataEnd_(dataFrom + size), monitor_(monitor) {}
    std::uint64_t Size() const override { return memory_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) const override {
        // Only the offset at which a read starts is tested, against a half-open range, so reads of
        // the headers before the data pass without cancelling. The cancel comes before the bytes
        // are delivered, yet the read still succeeds: it is for the reader to notice the monitor
        // afterwards.
        if (offset >= dataFrom_ && offset < dataEnd_) {
            ++dataReads;
            monitor_.Cancel();
        }
        return memory_.ReadAt(offset, buffer, count);
    }
    // Mutable because ReadAt is const in the interface but has to count here.
    mutable int dataReads = 0;

private:
    TMemorySource memory_;
    std::uint64_t dataFrom_;
    std::uint64_t dataEnd_;
    // Held by reference, so the monitor must outlive the source.
    TSumMonitor& monitor_;
};

TEST(ElfSectionsTest, AStoppedReadingEndsAtTheNextBlock) {
    const TBytes bytes = Filled(std::size_t{3} << 20, 0x5A);
    const TBytes file = test::ElfFile(false, false, {{1, 0x10000000, 0x10000000, bytes, 0}},
                                      {{".text", 1, 6, 0x10000000, 0, 0, bytes.size()}});
    TSumMonitor monitor;
    // The data start at 84, after the 52-byte file header and one 32-byte program header. Were
    // this offset too high, the first data read would go by uncounted and without a cancel.
    const TCancellingSource source(file, 52 + 32, bytes.size(), monitor);
    EXPECT_THROW(ReadImage(source, TImageFormat::Elf, &monitor), ESumCancelled);
    // Of the three 1 MiB blocks only the first is read; the cancel is noticed before the second is
    // asked for.
    EXPECT_EQ(source.dataReads, 1);
    EXPECT_EQ(monitor.Length(), bytes.size());
    // The block during which the cancel came still counts as done: 1048576 of 3145728 bytes.
    EXPECT_EQ(monitor.Done(), std::uint64_t{1} << 20);
}

}  // namespace
}  // namespace kestrum
