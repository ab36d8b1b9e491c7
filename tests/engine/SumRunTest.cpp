#include "engine/SumRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Format.h"
#include "engine/Messages.h"
#include "engine/UnitReader.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

TParam Range(const std::string& file, std::int32_t unit, bool little, bool isSigned,
             std::int32_t begin, std::int32_t end) {
    return TParam{file, little, isSigned, begin, end, unit};
}

// The text of the failure that a run raises, or "" when it succeeds.
std::string FailureOf(const TParam& param) {
    try {
        SumFile(param);
    } catch (const ESumError& e) {
        return e.what();
    }
    return "";
}

TEST(SumRunTest, TotalsAndTheirTexts) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int32_t unit;
        bool little, isSigned;
        std::int32_t begin, end;
        const char* dec;
        const char* hex;
    };
    const Case cases[] = {
        {{0x00, 0x01, 0x00, 0x02}, 1, false, false, 0, 3, "3", "3"},
        {{0x00, 0x01, 0x00, 0x02}, 2, false, false, 0, 3, "3", "3"},
        {{0x00, 0x01, 0x00, 0x02}, 2, true, false, 0, 3, "768", "300"},
        {{0x00, 0x00, 0x00, 0x05}, 4, false, false, 0, 3, "5", "5"},
        {{0x00, 0x00, 0x00, 0x05}, 4, true, false, 0, 3, "83886080", "5000000"},
        {{0xFF, 0xFF}, 1, false, true, 0, 1, "-2", "-2"},
        {{0xFF, 0xFF}, 1, false, false, 0, 1, "510", "1FE"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4, false, true, 0, 3, "-1", "-1"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4, true, false, 0, 3, "4294967295", "FFFFFFFF"},
        {{0x01, 0x02, 0x03}, 1, false, false, 2, 2, "3", "3"},  // last byte included
        {{0x01, 0x02, 0x03}, 2, false, false, 1, 2, "515", "203"},
        {{0x00, 0x00}, 2, false, false, 0, 1, "0", "0"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const TParam param =
            Range(dir.Write("data.bin", c.bytes), c.unit, c.little, c.isSigned, c.begin, c.end);
        SCOPED_TRACE(testing::Message()
                     << "unit " << c.unit << (c.little ? " little" : " big")
                     << (c.isSigned ? " signed " : " unsigned ") << c.begin << ".." << c.end);
        const std::int64_t total = SumFile(param);
        EXPECT_EQ(FormatDecimal(total), c.dec);
        EXPECT_EQ(FormatHex(total), c.hex);
    }
}

TEST(SumRunTest, FailuresCarryTheirTexts) {
    test::TempDir dir;
    const std::string file = dir.Write("data.bin", {1, 2, 3, 4, 5});
    const std::string cannotOpen = "指定されたファイルを開けませんでした。";
    const std::string badBegin = "開始アドレスが不正です。";
    const std::string badEnd = "終了アドレスが不正です。";

    EXPECT_EQ(FailureOf(Range(file, 1, false, false, 0, 4)), "");
    EXPECT_EQ(FailureOf(Range(file, 1, false, false, 0, 5)), badEnd) << "one past the file";
    EXPECT_EQ(FailureOf(Range(file, 2, false, false, 2, 5)), badEnd) << "partial last unit";
    EXPECT_EQ(FailureOf(Range(file, 4, false, false, 8, 11)), badEnd) << "start past the file";
    EXPECT_EQ(FailureOf(Range(file, 1, false, false, INT32_MIN, INT32_MIN)), badBegin);
    EXPECT_EQ(FailureOf(Range(file, 4, false, false, INT32_MIN, INT32_MAX)), badBegin);
    EXPECT_EQ(FailureOf(Range(dir.Path("missing"), 1, false, false, 0, 0)), cannotOpen);
    EXPECT_EQ(FailureOf(Range(dir.Path(""), 1, false, false, 0, 0)), cannotOpen) << "directory";
    EXPECT_EQ(FailureOf(Range(dir.Path("data.*"), 1, false, false, 0, 0)), cannotOpen);
}

// A range that needs several blocks, in a file that ends inside the second
// one (as it does when the file shrinks while it is summed): no partial total.
TEST(SumRunTest, ShortFileBeyondTheFirstBlockFails) {
    test::TempDir dir;
    const std::vector<std::uint8_t> bytes(kSumBlockBytes + 10, 0x11);
    const std::string file = dir.Write("data.bin", bytes);
    const auto last = static_cast<std::int32_t>(bytes.size()) - 1;
    EXPECT_EQ(SumFile(Range(file, 1, false, false, 0, last)), 0x11 * std::int64_t{last + 1});
    EXPECT_EQ(FailureOf(Range(file, 1, false, false, 0, last + 1)), "終了アドレスが不正です。");
    EXPECT_EQ(FailureOf(Range(file, 2, false, false, 1, last + 1)), "終了アドレスが不正です。");
}

TEST(SumMonitorTest, ReportsProgressAndStopsOnceCancelled) {
    test::TempDir dir;
    const std::vector<std::uint8_t> bytes(3 * kSumBlockBytes + 7, 0x01);
    const auto size = static_cast<std::int32_t>(bytes.size());
    const TParam param = Range(dir.Write("data.bin", bytes), 2, false, false, 1, size - 1);
    {
        TSumMonitor monitor;
        EXPECT_EQ(SumFile(param, &monitor), 0x0101 * std::int64_t{(size - 1) / 2});
        EXPECT_EQ(monitor.Length(), static_cast<std::uint64_t>(size - 1));
        EXPECT_EQ(monitor.Done(), monitor.Length());
    }
    {
        TSumMonitor monitor;
        monitor.Cancel();
        EXPECT_THROW(SumFile(param, &monitor), ESumCancelled);
        EXPECT_EQ(monitor.Done(), 0u) << "nothing read once cancelled";
    }
}

// Another thread watches the run and stops it; the run either ends cancelled
// or, when it was quicker, with the right total. Mostly for ThreadSanitizer.
TEST(SumMonitorTest, AnotherThreadFollowsAndCancels) {
    test::TempDir dir;
    const std::vector<std::uint8_t> bytes(64 * kSumBlockBytes, 0x02);
    const auto size = static_cast<std::int32_t>(bytes.size());
    const TParam param = Range(dir.Write("data.bin", bytes), 1, false, false, 0, size - 1);
    TSumMonitor monitor;
    std::atomic<bool> ended{false};
    std::int64_t total = -1;
    bool cancelled = false;
    std::thread run([&] {
        try {
            total = SumFile(param, &monitor);
        } catch (const ESumCancelled&) {
            cancelled = true;
        }
        ended = true;
    });
    while (monitor.Done() == 0 && !ended) {
        std::this_thread::yield();
    }
    monitor.Cancel();
    run.join();
    EXPECT_TRUE(cancelled || total == 2 * std::int64_t{size}) << total;
    EXPECT_LE(monitor.Done(), monitor.Length());
}

// A range ending at 7FFFFFFF ends after its last unit, although the next
// position no longer fits a signed 32-bit address.
TEST(SumRunTest, RangeEndingAtTheLastAddressEndsAfterItsLastUnit) {
    test::TempDir dir;
    const std::string file = dir.Path("large.bin");
    std::ofstream(file, std::ios::binary).put('\0');
    std::error_code error;
    std::filesystem::resize_file(file, 0x80000000ull + 16, error);  // sparse
    if (error) {
        GTEST_SKIP() << "no 2 GiB sparse file here: " << error.message();
    }
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(0x7FFFFFF8);
        const char tail[] = {0, 0, 0, 1, 0, 0, 0, 2, 9, 9, 9, 9};
        out.write(tail, sizeof tail);
    }
    const TParam param = Range(file, 4, false, false, 0x7FFFFFF8, INT32_MAX);
    EXPECT_EQ(SumFile(param), 3);

    const TOpenFile open(file);
    ASSERT_TRUE(FileSeek(open.Handle(), 0x7FFFFFFC));
    std::int64_t value = 0;
    ASSERT_TRUE(ReadUnit(param, open.Handle(), value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(ReadUnit(param, open.Handle(), value));
}

TEST(FormatTest, DecimalAndHexTexts) {
    struct Case {
        std::int64_t total;
        const char* dec;
        const char* hex;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {31, "31", "1F"},
        {-5, "-5", "-5"},
        {-1, "-1", "-1"},
        {-256, "-256", "-100"},
        {INT64_MAX, "9223372036854775807", "7FFFFFFFFFFFFFFF"},
        {INT64_MIN, "-9223372036854775808", "-8000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDecimal(c.total), c.dec);
        EXPECT_EQ(FormatHex(c.total), c.hex);
    }
}

TEST(FormatTest, UnitHexShowsEachByteFollowedByABlank) {
    struct Case {
        std::int64_t value;
        std::int32_t unit;
        const char* text;
    };
    const Case cases[] = {
        {0x12, 1, "12 "},
        {0x1234, 2, "12 34 "},
        {0x3412, 2, "34 12 "},
        {1, 4, "00 00 00 01 "},
        {0, 1, "00 "},
        {-1, 1, "FF "},  // signed -1 shows as an unsigned 255 does
        {255, 1, "FF "},
        {-2, 2, "FF FE "},
        {INT32_MIN, 4, "80 00 00 00 "},
        {0x123456789, 4, "23 45 67 89 "},  // only the unit's last digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatUnitHex(c.value, c.unit), c.text) << c.value << " unit " << c.unit;
    }
}

}  // namespace
}  // namespace kestrum
