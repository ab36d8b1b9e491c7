// A read that fails inside a file, or a file that gives fewer bytes than its
// size said, is told as a failed read with the reason on its second line; the
// end address is blamed only where the range lies past the end of the file,
// and a change of the file meanwhile still wins.
#include <gtest/gtest.h>

#include <string>

#include "ImageFixtures.h"
#include "StandInFile.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "engine/SumRun.h"

namespace kestrum {
namespace {

using standin::TFile;

constexpr char kIoError[] = "Input/output error";
const std::string kFailedRead = "ファイルを読み込めませんでした。\nInput/output error";
const std::string kEndedEarly =
    "ファイルを読み込めませんでした。\nファイルが、その大きさより手前で終わりました。";

TEST(ReadFailureTest, AFailedOrShortReadInsideTheFileIsToldAsSuch) {
    constexpr std::int32_t kSize = 32 * 256 * 1024;
    struct Case {
        const char* what;
        std::int64_t failsAt;
        const char* reason;
        std::int32_t end;
        const std::string& failure;
        bool cutShortMeanwhile = false;
    };
    const std::string badEnd = msg::kBadEnd;
    const std::string changed = msg::kChangedDuringSum;
    // The second and the fifth column decide what is told. At kSize / 2 + 5, a read of a whole
    // block from 4194304 delivers 5 bytes and leaves a reason. The third and fourth rows both run
    // out of bytes without a reason, and only the range's end tells them apart: kSize - 1 lies
    // within the size told, kSize does not.
    const Case cases[] = {
        {"an I/O error in the middle", kSize / 2 + 5, kIoError, kSize - 1, kFailedRead},
        {"an I/O error in the first block", 3, kIoError, kSize - 1, kFailedRead},
        {"fewer bytes than the size from the middle on", kSize / 2, "", kSize - 1, kEndedEarly},
        {"a range past the end", -1, "", kSize, badEnd},
        {"an I/O error in a range past the end", kSize / 2, kIoError, kSize, kFailedRead},
        {"a file cut short meanwhile", -1, "", kSize - 1, changed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFile file{std::vector<std::uint8_t>(kSize, 0x01), TFileStamp{1, 2, 0, 1, 1}};
        file.FailsAt = c.failsAt;
        file.ReadFailure = c.reason;
        standin::Files()["data.bin"] = file;
        if (c.cutShortMeanwhile) {
            // The change runs once, after the first read has its bytes, and leaves a quarter of
            // the file. No reason is set, so the changed-file text has to win over the one for a
            // file that ended early.
            standin::AfterNextRead([](TFile& f) { f.Bytes.resize(f.Bytes.size() / 4); });
        }
        // Stays empty if nothing is thrown. Every row expects a text, so a sum that succeeds fails
        // the comparison too.
        std::string failure;
        try {
            SumFile(TParam{"data.bin", false, false, 0, c.end, 1});
        } catch (const ESumError& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, c.failure);
    }
}

TEST(ReadFailureTest, AnImageWhoseReadFailsIsToldSoNotAsChanged) {
    std::string text;
    // 4096 records of 16 bytes fill addresses 0 to FFFF, so the offsets fit a record's 16 bits and
    // no base record is needed.
    for (std::uint32_t offset = 0; offset < 0x10000; offset += 16) {
        text += test::HexRecord(0, static_cast<std::uint16_t>(offset), test::TBytes(16, 1)) + "\n";
    }
    text += test::HexRecord(1, 0, {}) + "\n";
    struct Case {
        const char* what;
        const char* reason;
        const std::string& failure;
    };
    const Case cases[] = {
        {"an I/O error", kIoError, kFailedRead},
        {"fewer bytes than the size", "", kEndedEarly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFile file{test::BytesOf(text), TFileStamp{1, 2, 0, 1, 1}};
        // Half of the text is delivered, so the failure comes among the data records, well before
        // the end record. The file itself stays as it was, which is why the changed-file text
        // would be wrong here.
        file.FailsAt = static_cast<std::int64_t>(text.size() / 2);
        file.ReadFailure = c.reason;
        standin::Files()["image.hex"] = file;
        std::string failure;
        try {
            LoadImageFile("image.hex", TImageChoice::IntelHex);
        } catch (const ESumError& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, c.failure);
    }
}

}  // namespace
}  // namespace kestrum
