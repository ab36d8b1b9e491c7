// The three parsers over small files made in the test: every record type, each
// error with the line it names, and the automatic choice of the format.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/engine/ImageOutcome.h"

namespace kestrum {
namespace {

using test::BytesOf;
using test::HexRecord;
using test::Lines;
using test::SRecordLine;
using test::TBytes;

using test::Data;
using test::Failure;
using test::Read;
using test::TOutcome;

TImageNote AfterEnd(std::uint64_t line) {
    return {TImageNote::EKind::AfterEnd, "", 0, 0, line};
}

const TImageNote kNoEndRecord{TImageNote::EKind::NoEndRecord, "", 0, 0, 0};

struct TCase {
    const char* name;
    std::string text;
    TOutcome expected;
};

const std::string kHexEnd = HexRecord(1, 0, {});

TEST(IntelHexTest, RecordsAndErrors) {
    const TCase cases[] = {
        {"data records that follow on make one segment",
         Lines({HexRecord(0, 0x0100, {1, 2}), HexRecord(0, 0x0102, {3}), kHexEnd}),
         Data({{0x100, {1, 2, 3}}})},
        {"04 sets the upper 16 bits",
         Lines({HexRecord(4, 0, {0x08, 0x00}), HexRecord(0, 0x0010, {0xAA}), kHexEnd}),
         Data({{0x08000010, {0xAA}}})},
        {"02 sets a segment base of 16 times its value",
         Lines({HexRecord(2, 0, {0x12, 0x34}), HexRecord(0, 0x0005, {0xBB}), kHexEnd}),
         Data({{0x12345, {0xBB}}})},
        {"03 and 05 carry no data",
         Lines({HexRecord(3, 0, {0, 0, 1, 0}), HexRecord(5, 0, {0, 0, 0, 8}), HexRecord(0, 0, {7}),
                kHexEnd}),
         Data({{0, {7}}})},
        {"records out of order are sorted into place",
         Lines(
             {HexRecord(0, 0x20, {2}), HexRecord(0, 0x10, {1}), HexRecord(0, 0x11, {9}), kHexEnd}),
         Data({{0x10, {1, 9}}, {0x20, {2}}})},
        {"the same bytes twice at one address are fine",
         Lines({HexRecord(0, 0, {1, 2, 3}), HexRecord(0, 1, {2}), kHexEnd}),
         Data({{0, {1, 2, 3}}})},
        {"anything after the end record is ignored, and noted with its line",
         Lines({HexRecord(0, 0, {5}), kHexEnd, "", "not a record", HexRecord(0, 9, {9})}),
         Data({{0, {5}}}, {AfterEnd(4)})},
        {"blank lines after the end record are no note",
         Lines({HexRecord(0, 0, {5}), kHexEnd, "", "  "}), Data({{0, {5}}})},
        {"under 02 an offset wraps within the segment",
         Lines({HexRecord(2, 0, {0x10, 0x00}), HexRecord(0, 0xFFFE, {1, 2, 3, 4}), kHexEnd}),
         Data({{0x10000, {3, 4}}, {0x1FFFE, {1, 2}}})},
        {"without any address record it wraps within segment 0",
         Lines({HexRecord(0, 0xFFFF, {1, 2}), kHexEnd}), Data({{0, {2}}, {0xFFFF, {1}}})},
        {"under 04 it runs on",
         Lines({HexRecord(4, 0, {0, 0}), HexRecord(0, 0xFFFF, {1, 2}), kHexEnd}),
         Data({{0xFFFF, {1, 2}}})},
        {"02 after 04 wraps again",
         Lines({HexRecord(4, 0, {0, 1}), HexRecord(2, 0, {0, 0}), HexRecord(0, 0xFFFF, {1, 2}),
                kHexEnd}),
         Data({{0, {2}}, {0xFFFF, {1}}})},
        {"records that partly overlap with equal bytes make one range",
         Lines({HexRecord(0, 0x100, {1, 2, 3, 4}), HexRecord(0, 0x102, {3, 4, 5, 6}), kHexEnd}),
         Data({{0x100, {1, 2, 3, 4, 5, 6}}})},
        {"a UTF-8 byte order mark first", "\xEF\xBB\xBF" + Lines({HexRecord(0, 0, {5}), kHexEnd}),
         Data({{0, {5}}})},
        {"CR alone ends a line, and lines are counted by it",
         HexRecord(0, 0, {5}) + "\r\r:0100010005F0\r" + kHexEnd + "\r",
         Failure("3 行目のチェックサムが一致しません。")},
        {"lower case, CR LF, trailing blanks and blank lines",
         ":0100000005fa \t\r\n\r\n:00000001ff\r\n", Data({{0, {5}}})},
        {"an end record alone is an empty image", Lines({kHexEnd}), Data({})},
        {"the end record is required", Lines({HexRecord(0, 0, {5})}), Failure(msg::kImageNoEnd)},
        {"checksum", Lines({HexRecord(0, 0, {5}), ":0100010005F0", kHexEnd}),
         Failure("2 行目のチェックサムが一致しません。")},
        {"count longer than the data", Lines({":0300000005F8", kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        // The checksum holds over all the bytes; only the count is wrong.
        {"count shorter than the data", Lines({":02000000010203F8", kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"a bad character in the low digit of a byte", Lines({":010000000GFE", kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"a bad character", Lines({HexRecord(0, 0, {5}), kHexEnd, ""}).replace(3, 1, "G"),
         Failure("1 行目のレコードが正しくありません。")},
        {"an odd number of digits", Lines({"\n:0100000005FA0", kHexEnd}),
         Failure("2 行目のレコードが正しくありません。")},
        {"no colon", Lines({"0100000005FA", kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"a leading blank", Lines({" " + HexRecord(0, 0, {5}), kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"type 06 does not exist", Lines({HexRecord(6, 0, {}), kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"04 with one byte", Lines({HexRecord(4, 0, {1}), kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"an end record with data", Lines({HexRecord(1, 0, {1})}),
         Failure("1 行目のレコードが正しくありません。")},
        {"a line longer than any record",
         Lines({HexRecord(0, 0, {5}) + std::string(2000, ' ') + "0", kHexEnd}),
         Failure("1 行目のレコードが正しくありません。")},
        {"other bytes at one address name both lines",
         Lines({HexRecord(0, 0, {1, 2}), HexRecord(0, 0x10, {3}), HexRecord(0, 0, {1}),
                HexRecord(0, 1, {4}), kHexEnd}),
         Failure("1 行目と 4 行目のデータが重なっています。")},
        {"a repeat of the same byte is not the conflict",
         Lines({HexRecord(0, 0x10, {7}), HexRecord(0, 0x11, {8}), HexRecord(0, 0x10, {7}),
                HexRecord(0, 0x10, {9}), kHexEnd}),
         Failure("1 行目と 4 行目のデータが重なっています。")},
        {"an address past FFFFFFFF",
         Lines({HexRecord(4, 0, {0xFF, 0xFF}), HexRecord(0, 0xFFFE, {1, 2}),
                HexRecord(0, 0xFFFF, {3, 4}), kHexEnd}),
         Failure("3 行目のアドレスが FFFFFFFF を超えています。")},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Read(BytesOf(c.text), TImageFormat::IntelHex), c.expected) << c.name;
    }
}

TEST(SRecordTest, RecordsAndErrors) {
    const std::string header = SRecordLine(0, 0, BytesOf("HDR"));
    const TCase cases[] = {
        {"S1 with a header and an S9 end",
         Lines({header, SRecordLine(1, 0x1234, {1, 2}), SRecordLine(9, 0, {})}),
         Data({{0x1234, {1, 2}}})},
        {"S2 and S3 addresses, S8 and S7 ends",
         Lines({SRecordLine(2, 0x123456, {1}), SRecordLine(3, 0x89ABCDEF, {2}),
                SRecordLine(8, 0, {})}),
         Data({{0x123456, {1}}, {0x89ABCDEF, {2}}})},
        {"S5 and S6 counts that match",
         Lines({SRecordLine(1, 0, {1}), SRecordLine(5, 1, {}), SRecordLine(1, 1, {2}),
                SRecordLine(6, 2, {}), SRecordLine(7, 0, {})}),
         Data({{0, {1, 2}}})},
        {"anything after the end is ignored, and noted",
         Lines({SRecordLine(1, 0, {1}), SRecordLine(9, 0, {}), "junk"}),
         Data({{0, {1}}}, {AfterEnd(3)})},
        {"lower case and CR LF", "S104000001fa\r\nS9030000fc\r\n", Data({{0, {1}}})},
        {"an S5 count that does not match",
         Lines({SRecordLine(1, 0, {1}), SRecordLine(1, 1, {2}), SRecordLine(5, 1, {}),
                SRecordLine(9, 0, {})}),
         Failure("3 行目のレコード数が一致しません。")},
        {"without an end record the file is read to its end, and that is noted",
         Lines({SRecordLine(1, 0, {1}), SRecordLine(5, 1, {}), ""}),
         Data({{0, {1}}}, {kNoEndRecord})},
        {"a count without an end record must match as well",
         Lines({SRecordLine(1, 0, {1}), SRecordLine(5, 2, {})}),
         Failure("2 行目のレコード数が一致しません。")},
        {"a last line cut short fails without an end record",
         Lines({SRecordLine(1, 0, {1}), SRecordLine(1, 1, {2, 3, 4}).substr(0, 9)}),
         Failure("2 行目のレコードが正しくありません。")},
        {"checksum", Lines({"S1040000017B", SRecordLine(9, 0, {})}),
         Failure("1 行目のチェックサムが一致しません。")},
        {"count that does not match the line", Lines({"S1050000017A", SRecordLine(9, 0, {})}),
         Failure("1 行目のレコードが正しくありません。")},
        {"S4 does not exist", Lines({SRecordLine(4, 0, {}), SRecordLine(9, 0, {})}),
         Failure("1 行目のレコードが正しくありません。")},
        {"too short for its address", Lines({"S30300FC", SRecordLine(9, 0, {})}),
         Failure("1 行目のレコードが正しくありません。")},
        {"a bad character", Lines({SRecordLine(9, 0, {}), ""}).replace(4, 1, "Z"),
         Failure("1 行目のレコードが正しくありません。")},
        {"other bytes at one address name both lines",
         Lines({header, SRecordLine(3, 0x80000000, {1, 2, 3}), SRecordLine(3, 0x80000002, {4}),
                SRecordLine(7, 0, {})}),
         Failure("2 行目と 3 行目のデータが重なっています。")},
        {"an address past FFFFFFFF",
         Lines({SRecordLine(3, 0xFFFFFFFF, {1, 2}), SRecordLine(7, 0, {})}),
         Failure("1 行目のアドレスが FFFFFFFF を超えています。")},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Read(BytesOf(c.text), TImageFormat::SRecord), c.expected) << c.name;
    }
}

TEST(ElfTest, LoadSegmentsAtTheirPhysicalAddresses) {
    for (const bool wide : {false, true}) {
        for (const bool big : {false, true}) {
            // Code in flash; data loaded after it in flash, run in RAM, with
            // zeroed memory after its file bytes; a note and an empty segment.
            const TBytes file = test::ElfFile(wide, big,
                                              {{1, 0x08000000, 0x08000000, {1, 2, 3, 4}, 0},
                                               {4, 0x100, 0x100, {9, 9}, 0},
                                               {1, 0x08000004, 0x20000000, {5, 6}, 64},
                                               {1, 0x20000040, 0x20000040, {}, 256}});
            EXPECT_EQ(Read(file, TImageFormat::Elf), Data({{0x08000000, {1, 2, 3, 4, 5, 6}}}))
                << "wide " << wide << " big-endian " << big;
        }
    }
}

TEST(ElfTest, BrokenFilesFailWithTheirTexts) {
    TBytes truncated = test::ElfFile(false, false, {{1, 0, 0, {1, 2, 3, 4}, 0}});
    truncated.pop_back();
    TBytes badClass = test::ElfFile(false, false, {{1, 0, 0, {1}, 0}});
    badClass[4] = 3;
    const TBytes object = test::ElfFile(true, false, {});
    TBytes overFileSize = test::ElfFile(false, true, {{1, 0, 0, {1, 2}, 0}});
    overFileSize[52 + 23] = 1;  // p_memsz 1, below p_filesz 2
    const struct {
        const char* name;
        TBytes file;
        std::string expected;
    } cases[] = {
        {"a segment past the end of the file", truncated, msg::kElfTruncated},
        {"a header cut short", TBytes{0x7F, 'E', 'L', 'F', 1, 1, 1, 0, 0}, msg::kElfTruncated},
        {"no ELF at all", BytesOf("hello"), msg::kNotElf},
        {"an unknown class", badClass, msg::kElfInconsistent},
        {"an object file without program headers", object, msg::kElfNoProgramHeaders},
        {"more file bytes than memory", overFileSize, msg::kElfInconsistent},
        {"a load address past FFFFFFFF",
         test::ElfFile(true, false, {{1, 0xFFFFFFFF, 0, {1, 2}, 0}}), msg::kElfAddressTooHigh},
        {"a 64-bit load address across FFFFFFFF",
         test::ElfFile(true, true, {{1, 0xFFFFFFFFF, 0, {1}, 0}, {1, 0xFFFFFFFF, 0, {1, 2}, 0}}),
         msg::kElfAddressTooHigh},
        {"segments that give one address other bytes",
         test::ElfFile(false, false, {{1, 0x10, 0, {1, 2}, 0}, {1, 0x11, 0, {3}, 0}}),
         "プログラムヘッダー 1 と 2 のデータが重なっています。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.file, TImageFormat::Elf), Failure(c.expected)) << c.name;
    }
}

// A file that claims to be larger than it is, so that the cap can be tested
// without its memory: zeros after the bytes it was given.
class THugeSource : public TImageSource {
public:
    THugeSource(TBytes head, std::uint64_t size) : head_(std::move(head)), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count) const override {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
        for (std::size_t i = 0; i < n; ++i) {
            buffer[i] = offset + i < head_.size() ? head_[offset + i] : 0;
        }
        return n;
    }

private:
    TBytes head_;
    std::uint64_t size_;
};

TEST(ImageCapTest, AnImageAboveTheCapIsRefusedBeforeItIsRead) {
    TBytes file = test::ElfFile(false, false, {{1, 0, 0, {}, 0}, {1, 0x80000000, 0, {}, 0}});
    // Two segments of 600 MiB each in a file of 1.2 GiB.
    const std::uint32_t size = 600u << 20;
    for (const std::size_t at : {52u + 16u, 52u + 32u + 16u}) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
            file[at + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }
    }
    const THugeSource source(file, 2 * std::uint64_t{size} + 200);
    try {
        ReadImage(source, TImageFormat::Elf);
        FAIL() << "no failure";
    } catch (const ESumError& e) {
        EXPECT_STREQ(e.what(), msg::kImageTooLarge);
    }
}

TEST(DetectImageFormatTest, ByContentNeverByName) {
    const struct {
        const char* name;
        TBytes file;
        TImageFormat expected;
    } cases[] = {
        {"ELF magic", test::ElfFile(false, false, {}), TImageFormat::Elf},
        {"ELF magic alone", TBytes{0x7F, 'E', 'L', 'F'}, TImageFormat::Elf},
        {"a valid HEX record", BytesOf(Lines({kHexEnd})), TImageFormat::IntelHex},
        {"blank lines first", BytesOf("\r\n\n" + kHexEnd), TImageFormat::IntelHex},
        {"a valid S-record", BytesOf(Lines({SRecordLine(0, 0, BytesOf("x"))})),
         TImageFormat::SRecord},
        // A record's shape is enough: the parser then names the broken line.
        {"HEX with a bad checksum", BytesOf(":00000001FE\n"), TImageFormat::IntelHex},
        {"a broken first record, then a good one", BytesOf(Lines({":0000", kHexEnd})),
         TImageFormat::IntelHex},
        {"an S-record too short for its count", BytesOf("S1130000\n"), TImageFormat::SRecord},
        {"a UTF-8 byte order mark", BytesOf("\xEF\xBB\xBF" + kHexEnd), TImageFormat::IntelHex},
        {"CR-only line ends", BytesOf("\r\rS9030000FC\r"), TImageFormat::SRecord},
        {"text", BytesOf("hello\n"), TImageFormat::Raw},
        {"text that starts with S", BytesOf("Summary: S1 ok\n"), TImageFormat::Raw},
        {"S and a digit, then text", BytesOf("S1 is done\n"), TImageFormat::Raw},
        {"a colon, then text", BytesOf(":-)\n"), TImageFormat::Raw},
        {"a colon alone", BytesOf(":\n"), TImageFormat::Raw},
        {"a colon and hex digits, then a byte that is no digit",
         TBytes{':', '1', '0', 0x00, 0xFF, '\n'}, TImageFormat::Raw},
        {"binary", TBytes{0, 1, 2, 0xFF, '\n', ':'}, TImageFormat::Raw},
        {"empty", TBytes{}, TImageFormat::Raw},
        {"a first line longer than a record", BytesOf(std::string(70000, ' ') + kHexEnd),
         TImageFormat::Raw},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectImageFormat(TMemorySource(c.file)), c.expected) << c.name;
    }
}

TEST(DetectImageFormatTest, AFileDetectedAsHexMustBeHexThroughout) {
    const TBytes file = BytesOf(Lines({HexRecord(0, 0, {1}), "garbage", kHexEnd}));
    ASSERT_EQ(DetectImageFormat(TMemorySource(file)), TImageFormat::IntelHex);
    EXPECT_EQ(Read(file, TImageFormat::IntelHex), Failure("2 行目のレコードが正しくありません。"));
}

TEST(ChooseImageFormatTest, UnderAutoTheNameDecidesWhatTheContentDoesNot) {
    const TBytes text = BytesOf("just text\n");
    const TBytes hex = BytesOf(Lines({kHexEnd}));
    const struct {
        const char* name;
        const TBytes& content;
        TImageChoice choice;
        TImageFormat expected;
    } cases[] = {
        {"firmware.hex", text, TImageChoice::Auto, TImageFormat::IntelHex},
        {"C:\\build\\FIRMWARE.IHX", text, TImageChoice::Auto, TImageFormat::IntelHex},
        {"a.ihex", text, TImageChoice::Auto, TImageFormat::IntelHex},
        {"a.mcs", text, TImageChoice::Auto, TImageFormat::IntelHex},
        {"a.s19", text, TImageChoice::Auto, TImageFormat::SRecord},
        {"a.S28", text, TImageChoice::Auto, TImageFormat::SRecord},
        {"a.s37", text, TImageChoice::Auto, TImageFormat::SRecord},
        {"a.srec", text, TImageChoice::Auto, TImageFormat::SRecord},
        {"a.mot", text, TImageChoice::Auto, TImageFormat::SRecord},
        {"dir/a.elf", text, TImageChoice::Auto, TImageFormat::Elf},
        {"a.axf", text, TImageChoice::Auto, TImageFormat::Elf},
        {"a.out", text, TImageChoice::Auto, TImageFormat::Elf},
        // The content first; other names, and a dot in a folder's name, say nothing.
        {"a.elf", hex, TImageChoice::Auto, TImageFormat::IntelHex},
        {"a.bin", text, TImageChoice::Auto, TImageFormat::Raw},
        {"hex", text, TImageChoice::Auto, TImageFormat::Raw},
        {"build.hex/image", text, TImageChoice::Auto, TImageFormat::Raw},
        {"a.hex.bak", text, TImageChoice::Auto, TImageFormat::Raw},
        {"a.hex", text, TImageChoice::Raw, TImageFormat::Raw},
        {"a.bin", hex, TImageChoice::Raw, TImageFormat::Raw},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseImageFormat(TMemorySource(c.content), c.choice, c.name), c.expected)
            << c.name;
    }
}

TEST(LineReaderTest, BlanksAndLineEndsAcrossTheBoundaryOfABlock) {
    // The reader takes 1 MiB at a time; a line may run across the boundary.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::string record = HexRecord(0, 0, {5});
    for (const std::size_t before : {std::size_t{100}, std::size_t{2000}}) {
        SCOPED_TRACE(before);
        // A valid record with 1100 blanks after it, at the boundary or not.
        const std::string blanks = std::string(kBlock - before, '\n') + record +
                                   std::string(1100, ' ') + "\n" + kHexEnd + "\n";
        EXPECT_EQ(Read(BytesOf(blanks), TImageFormat::IntelHex), Data({{0, {5}}}));
        // ... but not with something after the blanks.
        const std::string tail = std::string(kBlock - before, '\n') + record +
                                 std::string(1100, ' ') + "0\n" + kHexEnd + "\n";
        EXPECT_EQ(Read(BytesOf(tail), TImageFormat::IntelHex),
                  Failure(msg::BadRecordText(kBlock - before + 1)));
    }
    // A CR LF whose CR ends one block and whose LF starts the next is one line end.
    const std::string head(kBlock - record.size() - 1, '\n');
    const std::string split = head + record + "\r\n:0100010005F0\n" + kHexEnd + "\n";
    ASSERT_EQ(split[kBlock - 1], '\r');
    EXPECT_EQ(Read(BytesOf(split), TImageFormat::IntelHex),
              Failure(msg::ChecksumText(head.size() + 2)));
}

TEST(FindImageChoiceTest, TheCommandLineNames) {
    EXPECT_EQ(FindImageChoice("auto"), TImageChoice::Auto);
    EXPECT_EQ(FindImageChoice("raw"), TImageChoice::Raw);
    EXPECT_EQ(FindImageChoice("ihex"), TImageChoice::IntelHex);
    EXPECT_EQ(FindImageChoice("srec"), TImageChoice::SRecord);
    EXPECT_EQ(FindImageChoice("elf"), TImageChoice::Elf);
    EXPECT_EQ(FindImageChoice("hex"), std::nullopt);
    EXPECT_EQ(FindImageChoice("ELF"), std::nullopt);
}

}  // namespace
}  // namespace kestrum
