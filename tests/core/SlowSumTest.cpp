// The Sum command on a file whose reads the test holds back, so that a run
// lasts as long as the test needs: it stays quiet for half a second, then
// shows its progress; it stops without a trace, and the closing window ends it
// at once.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "engine/SumRun.h"
#include "tests/core/CoreFixture.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/engine/StandInFile.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScarceMemory.h"

namespace kestrum::test {
namespace {

constexpr char kFile[] = "slow.bin";
constexpr int kBlocks = 8;
constexpr char kEnd[] = "1FFFFF";  // the last byte of kBlocks blocks

class SlowSumTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        standin::Files()[kFile] = standin::TFile{
            std::vector<std::uint8_t>(kBlocks * kSumBlockBytes, 0x01), TFileStamp{1, 2, 0, 1, 1}};
        core_->OnSumStateChanged = [this] { states_.push_back(core_->SumState()); };
    }
    void TearDown() override {
        standin::ReleaseReads();
        CoreTest::TearDown();
    }

    // A total to keep, then the sum started with reads held after the first
    // readsThrough.
    void StartSlowSum(int readsThrough) {
        const std::string data = "data.bin";
        standin::Files()[data] = standin::TFile{{0x05}, TFileStamp{1, 3, 0, 1, 1}};
        RunSum(Inputs(data, 0, 0, "0", "0"));
        ASSERT_EQ(core_->Total(), 5);
        states_.clear();
        historyAdds_ = 0;
        standin::HoldReadsAfter(readsThrough);
        // Read raw: the automatic choice first reads the file's head on this
        // thread, and the hold counts every read.
        TWindowInputs slow = Inputs(kFile, 0, 0, "0", kEnd);
        slow.ReadingIndex = static_cast<int>(TImageChoice::Raw);
        core_->Sum(slow);
    }

    // Ticks the timer as the window's would until ready() holds; false after a minute.
    bool TickUntil(const std::function<bool()>& ready) {
        return PollUntil(
            ready, [this] { core_->TimerTick(); }, std::chrono::seconds(60));
    }

    // As when no sum runs, the total as it was before.
    void ExpectIdle() {
        EXPECT_FALSE(core_->SumRunning());
        EXPECT_EQ(timerMs_, 0);
        EXPECT_TRUE(warnings_.empty());
        EXPECT_EQ(core_->Total(), 5);
        EXPECT_EQ(historyAdds_, 0) << "no history entry";
        EXPECT_EQ(standin::OpenHandles(), 0) << "the file is closed";
    }

    std::vector<TSumState> states_;
};

TEST_F(SlowSumTest, LongSumShowsItsProgressAndStopsWithoutATrace) {
    const std::function<void(TWindowCore&)> stops[] = {
        [](TWindowCore& core) { core.Stop(); },
        [this](TWindowCore& core) { core.Sum(Inputs("other.bin", 0, 0, "0", "0")); },
    };
    for (const auto& stop : stops) {
        StartSlowSum(2);
        ASSERT_EQ(core_->SumState(), TSumState::Started);
        EXPECT_EQ(timerMs_, 500);
        core_->TimerTick();  // half a second later
        EXPECT_EQ(core_->SumState(), TSumState::Showing);
        EXPECT_EQ(timerMs_, TWindowCore::kProgressEveryMs);
        ASSERT_TRUE(TickUntil([&] {
            return core_->Progress() == TWindowCore::kProgressSteps * 2 / kBlocks;
        })) << "progress "
            << core_->Progress();
        EXPECT_EQ(standin::OpenHandles(), 1) << "the run holds the file open";
        core_->RefreshPreview(Inputs(kFile, 0, 0, "0", "0"));
        EXPECT_EQ(core_->Total(), 5) << "no refresh while the sum runs";

        stop(*core_);
        standin::ReleaseReads();
        WaitForSum();
        ExpectIdle();
        EXPECT_EQ(states_, (std::vector<TSumState>{TSumState::Started, TSumState::Showing,
                                                   TSumState::Idle}));
    }
}

// A run that ends within half a second never shows.
TEST_F(SlowSumTest, ShortSumStaysQuiet) {
    StartSlowSum(0);
    EXPECT_EQ(core_->SumState(), TSumState::Started);
    standin::ReleaseReads();
    WaitForSum();
    EXPECT_EQ(core_->Total(), kBlocks * kSumBlockBytes);
    EXPECT_EQ(historyAdds_, 1);
    EXPECT_EQ(states_, (std::vector<TSumState>{TSumState::Started, TSumState::Idle}));
    EXPECT_EQ(standin::OpenHandles(), 0);
}

TEST_F(SlowSumTest, AbandoningEndsTheRunAtOnce) {
    StartSlowSum(1);
    core_->TimerTick();
    ASSERT_EQ(core_->SumState(), TSumState::Showing);
    while (standin::ReadsHeld() == 0) {
        std::this_thread::yield();
    }
    // The held read ends a little later, as a slow disk's would.
    std::thread disk([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        standin::ReleaseReads();
    });
    core_->AbandonSum();
    disk.join();
    ExpectIdle();
    // The run's end, posted meanwhile, tells nothing, also when it arrives
    // after a new run has started: it neither waits for that run nor shows
    // its total.
    TWindowInputs next = Inputs(kFile, 0, 0, "0", kEnd);
    next.ReadingIndex = static_cast<int>(TImageChoice::Raw);
    core_->Sum(next);
    ASSERT_TRUE(core_->SumRunning());
    ASSERT_TRUE(posted_.RunNext());
    EXPECT_TRUE(core_->SumRunning()) << "the new run goes on";
    EXPECT_EQ(core_->Total(), 5);
    EXPECT_EQ(historyAdds_, 0);
    WaitForSum();  // the new run's own end
    EXPECT_EQ(core_->Total(), kBlocks * kSumBlockBytes);
}

// Intel HEX of count 16-byte records of 01 at address 0: several blocks of text.
std::vector<std::uint8_t> HexOfOnes(int count) {
    std::string text;
    auto add = [&](const std::string& record) { text += record + "\n"; };
    for (int i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(i * 16);
        if (address == 0) {
            const int upper = i * 16 >> 16;
            add(HexRecord(
                4, 0, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)}));
        }
        add(HexRecord(0, address, TBytes(16, 1)));
    }
    add(HexRecord(1, 0, {}));
    return BytesOf(text);
}

// Reading an image that takes long shows its progress as a sum does, and
// stops; the stopped file is not read again at every key press, but Sum reads it.
TEST_F(SlowSumTest, ALongReadingOfAnImageShowsItsProgressAndStops) {
    const std::string hex = "slow.hex";
    constexpr int kRecords = 100000;  // 4.6 MB of text: five blocks of the line reader
    standin::Files()[hex] = standin::TFile{HexOfOnes(kRecords), TFileStamp{1, 4, 0, 1, 1}};
    // The glance at the file's start, then one block of the reading.
    standin::HoldReadsAfter(2);
    core_->RefreshPreview(Inputs(hex, 0, 0, "0", "F"));
    ASSERT_EQ(core_->SumState(), TSumState::Started);
    core_->TimerTick();
    EXPECT_EQ(core_->SumState(), TSumState::Showing);
    ASSERT_TRUE(TickUntil([&] { return core_->Progress() > 0; }));
    EXPECT_LT(core_->Progress(), TWindowCore::kProgressSteps);
    core_->Stop();
    standin::ReleaseReads();
    WaitForSum();
    EXPECT_EQ(core_->Preview().ImageFailure, "読み込みを中止しました。");
    EXPECT_TRUE(warnings_.empty());

    core_->RefreshPreview(Inputs(hex, 0, 0, "0", "1F"));
    EXPECT_FALSE(core_->SumRunning()) << "not read again while the file stays as it is";
    EXPECT_TRUE(core_->Preview().FileWrong);
    RunSum(Inputs(hex, 0, 0, "0", "1F"));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(core_->Total(), 32);
    EXPECT_EQ(core_->Filled(), 0u);
    EXPECT_EQ(standin::OpenHandles(), 0);
    // The Sum read it: the rows, the marks and the units show what it read.
    const TPreview& preview = core_->Preview();
    EXPECT_EQ(preview.ImageFailure, "");
    ASSERT_TRUE(preview.Image);
    EXPECT_EQ(preview.Image->DataBytes, kRecords * 16u);
    EXPECT_FALSE(preview.FileWrong);
    EXPECT_EQ(preview.BeginData, "01 ");
}

// The Sum reads the file again, never the preview's image of it: a file
// rewritten through a shared mapping keeps its stamp, and must not give the
// old total. The preview keeps its image until then.
TEST_F(SlowSumTest, SumReadsAnImageAgainThatChangedWithoutANewStamp) {
    const std::string hex = "mapped.hex";
    standin::Files()[hex] = standin::TFile{
        BytesOf(Lines({HexRecord(0, 0, {1, 2}), HexRecord(1, 0, {})})), TFileStamp{1, 6, 0, 1, 1}};
    core_->RefreshPreview(Inputs(hex, 0, 0, "0", "1"));
    WaitForSum();
    EXPECT_EQ(core_->Preview().EndData, "02 ");
    standin::Files()[hex].Bytes =
        BytesOf(Lines({HexRecord(0, 0, {1, 7}), HexRecord(1, 0, {})}));  // same size, same stamp
    core_->RefreshPreview(Inputs(hex, 0, 0, "0", "1"));
    EXPECT_FALSE(core_->SumRunning()) << "the preview keeps its image per stamp";
    EXPECT_EQ(core_->Preview().EndData, "02 ");
    RunSum(Inputs(hex, 0, 0, "0", "1"));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(core_->Total(), 8);
    EXPECT_EQ(core_->Preview().EndData, "07 ") << "and the preview shows what the Sum read";
}

// A file changed while Sum reads it as an image: the window tells the
// changed-file text, as kestrum-sum does, and shows no total.
TEST_F(SlowSumTest, AnImageChangedWhileSumReadsItIsToldAsChanged) {
    const std::string hex = "changing.hex";
    constexpr int kRecords = 100000;
    const std::function<void(standin::TFile&)> changes[] = {
        // In place at the same size, through a mapping: no new time.
        [](standin::TFile& f) { std::fill(f.Bytes.begin() + 1, f.Bytes.begin() + 40, 'F'); },
        [](standin::TFile& f) { f.Bytes.resize(f.Bytes.size() + 100, '\n'); },
    };
    for (const auto& change : changes) {
        // Times in whole seconds, which a change within that second keeps.
        standin::Files()[hex] =
            standin::TFile{HexOfOnes(kRecords), TFileStamp{1, 5, 0, 1'000'000'000, 1'000'000'000}};
        warnings_.clear();
        TWindowInputs inputs = Inputs(hex, 0, 0, "0", "1F");
        inputs.ReadingIndex = static_cast<int>(TImageChoice::IntelHex);
        standin::AfterNextRead(change);
        RunSum(inputs);
        EXPECT_EQ(warnings_, std::vector<std::string>{"合計計算中にファイルが変更されました。"});
        EXPECT_EQ(core_->Total(), std::nullopt);
        EXPECT_EQ(standin::OpenHandles(), 0);
    }
}

// A lack of memory during a run is told as such, with what the run was doing,
// never as the name of an exception.
TEST_F(SlowSumTest, ALackOfMemoryIsToldWithWhatTheRunWasDoing) {
    standin::Files()["ones.hex"] = standin::TFile{HexOfOnes(20000), TFileStamp{1, 6, 0, 1, 1}};
    struct Case {
        const char* file;
        TImageChoice reading;
        const char* doing;
    };
    const Case cases[] = {
        {kFile, TImageChoice::Raw, msg::kWhileSumming},
        {"ones.hex", TImageChoice::IntelHex, msg::kWhileReadingImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        warnings_.clear();
        TWindowInputs inputs = Inputs(c.file, 0, 0, "0", "FF");
        inputs.ReadingIndex = static_cast<int>(c.reading);
        {
            const TScarceMemory scarce(64 * 1024);  // less than a block of the reading
            core_->Sum(inputs);
            WaitForSum();
        }
        EXPECT_EQ(warnings_, std::vector<std::string>{OutOfMemoryText(c.doing)});
    }
}

}  // namespace
}  // namespace kestrum::test
