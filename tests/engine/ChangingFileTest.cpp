// A file that another program changes while a run reads it: whatever part of
// its stamp the change touches, or none where the system's watch sees it, the
// run fails instead of giving a total that is neither the old content's nor
// the new one's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ImageFixtures.h"
#include "StandInFile.h"
#include "engine/Fingerprint.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "engine/SumRun.h"

namespace kestrum {
namespace {

using standin::TFile;

TEST(ChangingFileTest, ChangeBetweenTwoReadsFailsTheRun) {
    // Large enough to be read in more than one piece, whatever the block size.
    constexpr std::int32_t kSize = 8 << 20;
    struct Case {
        const char* what;
        void (*change)(TFile&);
        const char* failure;     // nullptr: the total of the untouched file
        bool stampShows = true;  // false: only a watch can tell
    };
    const Case cases[] = {
        {"untouched", [](TFile&) {}, nullptr},
        {"rewritten in place",
         [](TFile& f) {
             f.Bytes.assign(f.Bytes.size(), 0x02);
             ++f.Stamp.ModifiedNs;
             ++f.Stamp.ChangedNs;
         },
         msg::kChangedDuringSum},
        // A file system with whole-second times keeps the stamp as it was.
        {"rewritten in place within the same second",
         [](TFile& f) { f.Bytes.assign(f.Bytes.size(), 0x02); }, msg::kChangedDuringSum, false},
        {"the same bytes written again",
         [](TFile& f) {
             ++f.Stamp.ModifiedNs;
             ++f.Stamp.ChangedNs;
         },
         msg::kChangedDuringSum},
        {"only its entry changed", [](TFile& f) { ++f.Stamp.ChangedNs; }, msg::kChangedDuringSum},
        {"extended", [](TFile& f) { f.Bytes.push_back(0); }, msg::kChangedDuringSum},
        // The run then ends inside the range, but the cause is what the user is told.
        {"truncated", [](TFile& f) { f.Bytes.resize(f.Bytes.size() / 2); }, msg::kChangedDuringSum},
        {"another file behind the name", [](TFile& f) { ++f.Stamp.Identity; },
         msg::kChangedDuringSum},
        {"on another device", [](TFile& f) { ++f.Stamp.Device; }, msg::kChangedDuringSum},
    };
    for (const bool watchable : {true, false}) {
        for (const Case& c : cases) {
            if (!watchable && !c.stampShows) {
                continue;  // nothing can see it there
            }
            SCOPED_TRACE(std::string(c.what) + (watchable ? ", watched" : ", stamp only"));
            // Times in whole seconds, which a change within that second keeps.
            standin::Files()["data.bin"] =
                TFile{std::vector<std::uint8_t>(kSize, 0x01),
                      TFileStamp{1, 2, 0, 1'000'000'000, 1'000'000'000}, watchable};
            standin::AfterNextRead(c.change);
            const TParam param{"data.bin", false, false, 0, kSize - 1, 1};
            std::string failure;
            std::int64_t total = -1;
            try {
                total = SumFile(param);
            } catch (const ESumError& e) {
                failure = e.what();
            }
            EXPECT_EQ(failure, c.failure ? c.failure : "");
            EXPECT_EQ(total, c.failure ? -1 : kSize);
        }
    }
}

// The watch is kept for the stamps that a change may leave as they are: a
// change time within a file system's longest step (FAT's two seconds) of now,
// or after it, and times in whole seconds of any age.
TEST(ChangingFileTest, WatchOnlyWhereTheStampMayMissAChange) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    constexpr std::int64_t kNow = 1'800'000'000 * kSecond + 123'456'789;
    const struct {
        const char* what;
        TFileStamp stamp;
        bool watched;
    } cases[] = {
        {"changed an hour ago", {1, 2, 16, kNow - 3600 * kSecond, kNow - 3600 * kSecond}, false},
        {"changed three seconds ago", {1, 2, 16, kNow - 3 * kSecond, kNow - 3 * kSecond}, false},
        {"changed just under three seconds ago",
         {1, 2, 16, kNow - 3 * kSecond + 1, kNow - 3 * kSecond + 1},
         true},
        {"changed just now", {1, 2, 16, kNow, kNow}, true},
        {"changed after now (a clock set back)", {1, 2, 16, kNow, kNow + kSecond}, true},
        {"written long ago, its entry just now", {1, 2, 16, kNow - 3600 * kSecond, kNow}, true},
        {"whole seconds, an hour ago",
         {1, 2, 16, 1'799'996'400 * kSecond, 1'799'996'400 * kSecond},
         true},
        {"whole-second write time only",
         {1, 2, 16, 1'799'996'400 * kSecond, kNow - 3600 * kSecond},
         false},
        {"no stamp to be had", TFileStamp{}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StampMayMissAChange(c.stamp, kNow), c.watched) << c.what;
    }
}

// A change that neither a watch nor the stamp shows (a write through a shared
// mapping, a server's write on a network file system): one read gives a total
// of neither content, a second read of the same blocks finds other bytes.
TEST(ChangingFileTest, ASecondReadFindsAChangeThatNothingElseShows) {
    constexpr std::int32_t kSize = 8 << 20;
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed unseen" : "untouched");
        standin::Files()["data.bin"] =
            TFile{std::vector<std::uint8_t>(kSize, 0x01), TFileStamp{1, 2, 0, 1000, 1000}, false};
        if (changed) {
            standin::AfterNextRead([](TFile& f) { f.Bytes.assign(f.Bytes.size(), 0x02); });
        }
        const TParam param{"data.bin", false, false, 0, kSize - 1, 1};
        const TOpenFile file(param.TargetFileName);
        TFingerprints first;
        TRunExtras extras;
        extras.Fingerprints = &first;
        const TRunTotals totals = RunOpenFile(param, file, extras);  // nothing seen
        EXPECT_EQ(totals.Total == kSize, !changed);
        std::string failure;
        try {
            RequireSameBytes(first, ReadFingerprints(file.Handle(), 0, RangeBytes(param)));
        } catch (const ESumError& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, changed ? msg::kChangedDuringSum : "");
    }
}

// A file too short for the range from the start is no change: it is told so.
TEST(ChangingFileTest, FileShorterThanTheRangeIsABadEnd) {
    standin::Files()["short.bin"] = TFile{std::vector<std::uint8_t>(16, 0x01), TFileStamp{1, 2}};
    try {
        SumFile(TParam{"short.bin", false, false, 0, 16, 1});
        ADD_FAILURE() << "no failure";
    } catch (const ESumError& e) {
        EXPECT_STREQ(e.what(), msg::kBadEnd);
    }
}

// A firmware image changed while it is read: cut short it would seem to lack
// its end record, rewritten in place at the same size (through a shared
// mapping, without a new time) or grown it would parse to the end. Each time
// what the user is told is that the file changed.
std::string HexText(std::uint8_t fill) {
    std::string text;
    for (std::uint8_t segment = 0; segment < 8; ++segment) {  // more than one block of reading
        text += test::HexRecord(4, 0, {0, segment}) + "\n";
        for (std::uint32_t offset = 0; offset < 0x10000; offset += 16) {
            text += test::HexRecord(0, static_cast<std::uint16_t>(offset),
                                    test::TBytes(16, static_cast<std::uint8_t>(segment + fill))) +
                    "\n";
        }
    }
    return text + test::HexRecord(1, 0, {}) + "\n";
}

TEST(ChangingFileTest, ImageChangedWhileItIsReadIsToldAsChanged) {
    const test::TBytes rewritten = test::BytesOf(HexText(0x40));
    const struct {
        const char* what;
        std::function<void(TFile&)> change;  // empty: untouched
        bool watchable = true;
    } cases[] = {
        {"untouched", {}},
        {"cut short",
         [](TFile& f) {
             f.Bytes.resize(f.Bytes.size() / 2);
             ++f.Stamp.ChangedNs;
         }},
        {"rewritten in place at the same size, without a new time",
         [&](TFile& f) { f.Bytes = rewritten; }},
        {"rewritten in place at the same size, with a new time",
         [&](TFile& f) {
             f.Bytes = rewritten;
             ++f.Stamp.ModifiedNs;
         },
         false},
        {"grown", [](TFile& f) { f.Bytes.resize(f.Bytes.size() + 100, '\n'); }},
        {"grown, where only the stamp can tell",
         [](TFile& f) { f.Bytes.resize(f.Bytes.size() + 100, '\n'); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TBytes original = test::BytesOf(HexText(0));
        ASSERT_EQ(original.size(), rewritten.size());
        // Times in whole seconds, which a change within that second keeps.
        standin::Files()["image.hex"] =
            TFile{original, TFileStamp{1, 2, 0, 1'000'000'000, 1'000'000'000}, c.watchable};
        if (c.change) {
            standin::AfterNextRead(c.change);
        }
        try {
            const TLoadedImage loaded = LoadImageFile("image.hex", TImageChoice::IntelHex);
            EXPECT_FALSE(c.change) << "no failure";
            EXPECT_EQ(loaded.Format, TImageFormat::IntelHex);
        } catch (const ESumError& e) {
            EXPECT_TRUE(c.change) << e.what();
            EXPECT_STREQ(e.what(), msg::kChangedDuringSum);
        }
    }
}

}  // namespace
}  // namespace kestrum
