// Intel HEX and S-record files read on several threads against the format's
// parser reading the same text from memory: the same image for random files
// of several blocks (any line end, either case, blank lines and blanks at the
// ends of lines, a byte order mark, base and count records, lines across
// blocks) on 1, 2, 3 and 8 readers; files that only the parser can judge are
// left to it, so that the image or the text, with its line number, is the
// parser's; a file cut short while it is read gives the changed-file text.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "StandInFile.h"
#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/ParallelText.h"
#include "tests/engine/ImageFixtures.h"

namespace kestrum {
namespace {

using test::TBytes;

constexpr char kName[] = "image.txt";

// An image's segments with their bytes, or the failure text.
struct TOutcome {
    std::vector<std::pair<std::uint32_t, TBytes>> segments;
    std::vector<TImageNote> notes;
    std::string failure;
    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
    out << o.segments.size() << " segments";
    for (const auto& [address, bytes] : o.segments) {
        out << std::hex << " " << address << ":" << std::dec << bytes.size();
    }
    return out << ", " << o.notes.size() << " notes \"" << o.failure << '"';
}

TOutcome OutcomeOf(const std::function<TMemoryImage()>& read) {
    TOutcome o;
    try {
        const TMemoryImage image = read();
        for (const TImageSegment& segment : image.Segments()) {
            o.segments.emplace_back(
                segment.Address, TBytes(image.Bytes(segment), image.Bytes(segment) + segment.Size));
        }
        o.notes = image.Notes();
    } catch (const ESumError& e) {
        o.failure = e.what();
    }
    return o;
}

TOutcome Parsed(const std::string& text, TImageFormat format) {
    const TBytes bytes = test::BytesOf(text);
    return OutcomeOf([&] { return ReadImage(TMemorySource(bytes), format); });
}

void PutFile(const std::string& text) {
    standin::Files()[kName] = standin::TFile{test::BytesOf(text), TFileStamp{1, 2, 0, 1, 1}};
}

// Random files of about size bytes: data records at rising addresses with
// jumps, base records (Intel HEX) or a count (S-record), each line ended by
// LF, CR LF or CR as the file's style says, now and then in lower case, a
// blank line or blanks at a line's end.
struct TTextMaker {
    std::mt19937 random;
    int style;  // 0 LF, 1 CR LF, 2 CR alone, 3 any of them

    std::uint32_t Pick(std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); }
    std::string End() {
        static constexpr const char* kEnds[] = {"\n", "\r\n", "\r"};
        return kEnds[style == 3 ? Pick(3) : static_cast<std::uint32_t>(style)];
    }
    std::string Line(const std::string& record) {
        std::string line = record;
        if (Pick(10) == 0) {
            for (char& c : line) {
                c = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        if (Pick(20) == 0) {
            line += Pick(2) ? "  " : "\t ";
        }
        line += End();
        if (Pick(30) == 0) {
            line += End();  // a blank line
        }
        return line;
    }
    TBytes Data() {
        TBytes data(1 + Pick(32));
        for (auto& b : data) {
            b = static_cast<std::uint8_t>(random());
        }
        return data;
    }

    std::string IntelHex(std::size_t size) {
        std::string text = Pick(4) == 0 ? "\xEF\xBB\xBF" : "";
        std::uint32_t address = Pick(2) ? 0 : 0x08000000;
        bool segments = Pick(3) == 0;  // 02 records, else 04
        std::uint32_t base = ~0u;
        while (text.size() < size) {
            if (Pick(200) == 0) {
                address += Pick(0x20000);  // a gap
            }
            const TBytes data = Data();
            const std::uint32_t page = segments ? address & 0xFFFF0u : address & 0xFFFF0000u;
            // A record stays within its 64 KiB: a new base where it would not.
            if (page != base || (address - page) + data.size() > 0x10000) {
                base = segments ? address & 0xFFFF0u : address & 0xFFFF0000u;
                if ((address - base) + data.size() > 0x10000) {
                    base = segments ? (address & ~0xFu) : address & 0xFFFF0000u;
                    if ((address - base) + data.size() > 0x10000) {
                        address = (address | 0xFFFFu) + 1;
                        base = address;
                    }
                }
                const std::uint32_t value = segments ? base >> 4 : base >> 16;
                text += Line(test::HexRecord(
                    segments ? 2 : 4, 0,
                    {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}));
            }
            text += Line(test::HexRecord(0, static_cast<std::uint16_t>(address - base), data));
            address += static_cast<std::uint32_t>(data.size());
            if (segments && address > 0xF0000) {
                segments = false;
                base = ~0u;
            }
        }
        return text + Line(test::HexRecord(1, 0, {}));
    }

    std::string SRecord(std::size_t size) {
        std::string text = Line(test::SRecordLine(0, 0, test::BytesOf("hdr")));
        std::uint32_t address = 0x1000;
        std::uint32_t records = 0;
        while (text.size() < size) {
            if (Pick(200) == 0) {
                address += Pick(0x20000);
            }
            const TBytes data = Data();
            text += Line(test::SRecordLine(3, address, data));
            address += static_cast<std::uint32_t>(data.size());
            ++records;
        }
        text += Line(test::SRecordLine(records < 0x10000 ? 5 : 6, records, {}));
        return text + Line(test::SRecordLine(7, 0x1000, {}));
    }
};

TEST(ParallelTextTest, SameImageAsTheParserOnAnyNumberOfReaders) {
    TTextMaker maker{std::mt19937(32), 0};
    for (int trial = 0; trial < 16; ++trial) {
        maker.style = trial % 4;
        const bool hex = trial % 2 == 0;
        const TImageFormat format = hex ? TImageFormat::IntelHex : TImageFormat::SRecord;
        const std::string text = hex ? maker.IntelHex(1'300'000) : maker.SRecord(1'300'000);
        const TOutcome parsed = Parsed(text, format);
        ASSERT_EQ(parsed.failure, "") << "the made file is sound";
        PutFile(text);
        for (const int readers : {1, 2, 3, 8}) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(readers) +
                         " readers");
            const TOpenFile file(kName);
            std::optional<TMemoryImage> read;
            const TOutcome outcome = OutcomeOf([&] {
                read = ReadTextImageInParallel(file.Handle(), text.size(), format, readers);
                return read ? std::move(*read) : TMemoryImage{};
            });
            EXPECT_TRUE(read.has_value() || !outcome.failure.empty()) << "read on its threads";
            EXPECT_EQ(outcome, parsed);
        }
    }
}

// The last digit of the checksum of a random line that ends in it.
std::string BadChecksum(std::string t, std::mt19937& r) {
    const auto lastDigit = [&t](std::size_t lineEnd) {
        return lineEnd - (t[lineEnd - 1] == '\r' ? 2 : 1);
    };
    std::size_t at = t.find('\n', r() % t.size());
    while (!std::isxdigit(static_cast<unsigned char>(t[lastDigit(at)]))) {
        at = t.find('\n', at + 1);
    }
    at = lastDigit(at);
    t[at] = t[at] == '0' ? '1' : '0';
    return t;
}

// A sound file with one thing changed at a random line: what the file path
// gives (read on threads, or left to the parser) is what the parser gives.
TEST(ParallelTextTest, FilesOnlyTheParserCanJudgeGetItsWords) {
    const struct {
        const char* what;
        bool hex;
        std::function<std::string(std::string, std::mt19937&)> change;
    } cases[] = {
        {"a bad checksum", true, BadChecksum},
        {"a character that is no digit", false,
         [](std::string t, std::mt19937& r) {
             t[t.find('\n', r() % t.size()) + 5] = 'x';
             return t;
         }},
        {"a line too long for a record", true,
         [](std::string t, std::mt19937& r) {
             return t.insert(t.find('\n', r() % t.size()) - 2, std::string(1200, '0'));
         }},
        {"no end record", true,
         [](std::string t, std::mt19937&) { return t.substr(0, t.rfind(':')); }},
        {"no end record", false,
         [](std::string t, std::mt19937&) { return t.substr(0, t.rfind('S')); }},
        {"lines after the end record", false,
         [](std::string t, std::mt19937&) {
             return t + "\n\n" + test::SRecordLine(1, 0, {1}) + "\n";
         }},
        {"a count that does not match", false,
         [](std::string t, std::mt19937&) {
             const std::size_t end = t.rfind("S7");
             return t.insert(end, test::SRecordLine(5, 3, {}) + "\n");
         }},
        {"a record that wraps within its segment", true,
         [](std::string t, std::mt19937& r) {
             const std::size_t at = t.find('\n', r() % t.size()) + 1;
             return t.insert(at, test::HexRecord(2, 0, {0x10, 0}) + "\n" +
                                     test::HexRecord(0, 0xFFF8, test::TBytes(16, 7)) + "\n");
         }},
        {"two records with other bytes at one address", false,
         [](std::string t, std::mt19937& r) {
             const std::size_t at = t.find('\n', r() % t.size()) + 1;
             return t.insert(at, test::SRecordLine(3, 0x1000, {0xA5, 0x5A}) + "\n");
         }},
        {"an address past FFFFFFFF", false,
         [](std::string t, std::mt19937& r) {
             const std::size_t at = t.find('\n', r() % t.size()) + 1;
             return t.insert(at, test::SRecordLine(3, 0xFFFFFFFE, {1, 2, 3}) + "\n");
         }},
        {"a bad checksum", false, BadChecksum},
    };
    std::mt19937 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTextMaker maker{std::mt19937(random()), 1};
        const std::string text =
            c.change(c.hex ? maker.IntelHex(900'000) : maker.SRecord(900'000), random);
        const TImageFormat format = c.hex ? TImageFormat::IntelHex : TImageFormat::SRecord;
        const TOutcome parsed = Parsed(text, format);
        // A wrap within the segment is sound; every other change is told.
        EXPECT_EQ(parsed.failure.empty() && parsed.notes.empty(),
                  std::string(c.what) == "a record that wraps within its segment");
        PutFile(text);
        const TOpenFile file(kName);
        EXPECT_EQ(OutcomeOf([&] { return ReadImage(TFileSource(file.Handle()), format); }), parsed);
    }
}

TEST(ParallelTextTest, FileCutShortWhileItIsReadIsToldAsChanged) {
    TTextMaker maker{std::mt19937(9), 0};
    const std::string text = maker.IntelHex(1'500'000);
    PutFile(text);
    standin::AfterNextRead([](standin::TFile& f) { f.Bytes.resize(f.Bytes.size() / 2); });
    const TOpenFile file(kName);
    try {
        ReadImage(TFileSource(file.Handle()), TImageFormat::IntelHex);
        ADD_FAILURE() << "no failure";
    } catch (const ESumError& e) {
        EXPECT_STREQ(e.what(), msg::kChangedDuringSum);
    }
}

}  // namespace
}  // namespace kestrum
