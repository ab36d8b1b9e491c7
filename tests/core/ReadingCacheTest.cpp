// The reading cache's states, walked through the life of one file: to be read,
// known once read, to be read again once the file changed; failed for a broken
// file; stopped for a cancelled reading; raw for a raw file and for one that
// cannot be opened.
#include "core/ReadingCache.h"

#include <gtest/gtest.h>

#include "core/SumJob.h"
#include "tests/support/ImageSample.h"
#include "tests/support/TempDir.h"

namespace kestrum::test {
namespace {

// A run that only reads the file as the status's format, to its end.
void ReadInto(TReadingCache& cache, const std::string& file, TImageChoice choice,
              TImageFormat format, bool cancel = false) {
    TParam param;
    param.TargetFileName = file;
    TImageRun run;
    run.Choice = choice;
    run.Format = format;
    run.Sum = false;
    TSumJob job(param, run);
    if (cancel) {
        job.Monitor().Cancel();
    }
    job.Start([] {});
    job.Join();
    cache.Remember(file, job);
}

TEST(ReadingCacheTest, AnswersEachStateOfTheFile) {
    const TempDir dir;
    const std::string hex = dir.WriteText("image.hex", kHexAcross80000000);
    TReadingCache cache;

    TReadingStatus status = cache.Look(hex, TImageChoice::Auto);
    EXPECT_EQ(status.State, TReadingState::ToBeRead);
    EXPECT_EQ(status.Format, TImageFormat::IntelHex);
    ReadInto(cache, hex, TImageChoice::Auto, status.Format);
    status = cache.Look(hex, TImageChoice::Auto);
    EXPECT_EQ(status.State, TReadingState::Known);
    ASSERT_TRUE(status.Image);
    EXPECT_EQ(status.Image->Image.DataBytes(), 4u);
    EXPECT_EQ(cache.Reads(), 1);
    EXPECT_EQ(cache.Look(hex, TImageChoice::SRecord).State, TReadingState::ToBeRead)
        << "another choice is another reading";
    dir.WriteText("image.hex", std::string(kHexAcross80000000) + "\n");
    EXPECT_EQ(cache.Look(hex, TImageChoice::Auto).State, TReadingState::ToBeRead)
        << "the file changed since it was read";

    ReadInto(cache, hex, TImageChoice::SRecord, TImageFormat::SRecord);
    status = cache.Look(hex, TImageChoice::SRecord);
    EXPECT_EQ(status.State, TReadingState::Failed);
    EXPECT_FALSE(status.Failure.empty());
    EXPECT_FALSE(status.Image);

    ReadInto(cache, hex, TImageChoice::IntelHex, TImageFormat::IntelHex, true);
    status = cache.Look(hex, TImageChoice::IntelHex);
    EXPECT_EQ(status.State, TReadingState::Stopped);
    EXPECT_EQ(status.Failure, "読み込みを中止しました。");

    const std::string raw = dir.Write("data.bin", {1, 2, 3});
    EXPECT_EQ(cache.Look(raw, TImageChoice::Auto).State, TReadingState::Raw);
    EXPECT_EQ(cache.Look(dir.Path("missing.hex"), TImageChoice::Auto).State, TReadingState::Raw)
        << "a file that cannot be opened is left to the raw run, which tells so";
}

}  // namespace
}  // namespace kestrum::test
