// A file that another program changes while a run reads it: whatever part of
// its stamp the change touches, or none where the system's watch sees it, the
// run fails instead of giving a total that is neither the old content's nor
// the new one's.
#include <gtest/gtest.h>

#include <string>

#include "StandInFile.h"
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
            standin::Files()["data.bin"] = TFile{std::vector<std::uint8_t>(kSize, 0x01),
                                                 TFileStamp{1, 2, 0, 1000, 1000}, watchable};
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

}  // namespace
}  // namespace kestrum
