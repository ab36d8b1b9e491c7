// The Sum command: its outcome, its warnings, and the history update after it.
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/SumJob.h"
#include "engine/Messages.h"
#include "platform/Exception.h"
#include "tests/core/CoreFixture.h"

namespace kestrum::test {
namespace {

class SumTest : public CoreTest {};

TEST_F(SumTest, SumGivesTheTotalAndUpdatesTheHistory) {
    const std::string target = WriteFile("data.bin", {0x00, 0x01, 0x00, 0x02});
    std::vector<TSumState> states;
    core_->OnSumStateChanged = [&] { states.push_back(core_->SumState()); };
    int totalChanges = 0;
    core_->OnTotalChanged = [&] { ++totalChanges; };
    core_->Sum(Inputs(target, 1, 1, "0", "3"));  // 2-byte units, little endian
    EXPECT_TRUE(core_->SumRunning());
    EXPECT_EQ(timerMs_, 500) << "the run shows itself after half a second";
    WaitForSum();

    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(core_->Total(), 768);
    EXPECT_EQ(totalChanges, 1);
    EXPECT_EQ(historyAdds_, 1);
    EXPECT_EQ(states, (std::vector<TSumState>{TSumState::Started, TSumState::Idle}));
    EXPECT_EQ(timerMs_, 0);
}

TEST_F(SumTest, InvalidInputWarnsAndChangesNothing) {
    const std::string good = WriteFile("good.bin", {0x01, 0x02});
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        TWindowInputs inputs;
        std::string text;
    };
    const Case cases[] = {
        {Inputs("", 0, 0, "0", "1"), msg::kBadFile},
        {Inputs(Path("folder"), 0, 0, "0", "1"), msg::kBadFile},
        {Inputs(Path("missing.bin"), 0, 0, "0", "1"), msg::kBadFile},
        {Inputs(good, 0, 0, "0x0", "1"),
         std::string(msg::kBadAddressText) + "\n" + msg::kAddressNoPrefix},
        {Inputs(good, 0, 0, "1", "0"), msg::kBadRange},
        {Inputs(good, -1, 0, "0", "1"), msg::kSelectUnit},
    };
    RunSum(Inputs(good, 0, 0, "0", "1"));
    ASSERT_EQ(core_->Total(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings_.clear();
        historyAdds_ = 0;
        core_->Sum(c.inputs);
        EXPECT_FALSE(core_->SumRunning());
        EXPECT_EQ(warnings_, std::vector<std::string>{c.text});
        EXPECT_EQ(core_->Total(), 3) << "the total shown stays";
        EXPECT_EQ(historyAdds_, 0);
    }
}

TEST_F(SumTest, RunFailureWarnsAndLeavesTheTotal) {
    const std::string good = WriteFile("good.bin", {0xFF, 0xFF});
    const std::string shortFile = WriteFile("short.bin", {0xFF});
    struct Case {
        TWindowInputs inputs;
        const char* text;
    };
    const Case cases[] = {
        {Inputs(shortFile, 0, 0, "0", "1"), msg::kBadEnd},             // ends inside the range
        {Inputs(good, 0, 0, "80000000", "80000000"), msg::kBadBegin},  // a negative start
        {Inputs(good, 0, 0, "2", "3"), msg::kBadEnd},  // start beyond the end of the file
    };
    RunSum(Inputs(good, 0, 0, "0", "1"));
    ASSERT_EQ(core_->Total(), 510);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        warnings_.clear();
        historyAdds_ = 0;
        RunSum(c.inputs);
        EXPECT_EQ(warnings_, std::vector<std::string>{c.text});
        EXPECT_EQ(core_->Total(), 510);
        EXPECT_EQ(historyAdds_, 0);
    }
}

// A system that has no thread to give: the Sum command says so, changes
// nothing, and a later Sum runs.
TEST_F(SumTest, SumWithoutAThreadIsToldAndChangesNothing) {
    const std::string target = WriteFile("data.bin", {0x00, 0x07});
    RunSum(Inputs(target, 0, 0, "0", "0"));
    ASSERT_EQ(core_->Total(), 0);
    std::vector<TSumState> states;
    core_->OnSumStateChanged = [&] { states.push_back(core_->SumState()); };
    const auto start = TSumJob::StartThread;
    TSumJob::StartThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    core_->Sum(Inputs(target, 0, 0, "0", "1"));
    TSumJob::StartThread = start;
    EXPECT_EQ(warnings_, std::vector<std::string>{"合計計算を始められませんでした。"});
    EXPECT_FALSE(core_->SumRunning());
    EXPECT_EQ(states, (std::vector<TSumState>{TSumState::Started, TSumState::Idle}));
    EXPECT_EQ(timerMs_, 0);
    EXPECT_EQ(core_->Total(), 0);

    RunSum(Inputs(target, 0, 0, "0", "1"));
    EXPECT_EQ(core_->Total(), 7);
}

// A store that cannot take the history makes the update throw after the total
// is in: the failure goes on to the exception display, which tells it, so the
// store's own notice of it is not shown as well.
TEST_F(SumTest, HistoryFailureGoesOnToTheExceptionDisplay) {
    const std::string target = WriteFile("data.bin", {0x00, 0x07});
    addHistory_ = [] { throw ERegistryException("settings: cannot write"); };
    core_->Sum(Inputs(target, 0, 0, "0", "1"));
    EXPECT_THROW(posted_.RunNext(), ERegistryException);
    EXPECT_FALSE(core_->SumRunning());
    EXPECT_EQ(core_->Total(), 7);
    EXPECT_TRUE(warnings_.empty());

    addHistory_ = nullptr;
    RunSum(Inputs(target, 0, 0, "0", "0"));
    EXPECT_EQ(core_->Total(), 0);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SumTest, StoreNoticesAreToldOncePerKind) {
    const TStoreNotice setAside{TStoreNotice::EKind::SetAside, "/store.reg.corrupt-1"};
    const TStoreNotice cannotSave{TStoreNotice::EKind::CannotSave, "/store.reg is write-protected"};
    const std::string setAsideText =
        "設定ファイルが壊れていたため、次のファイルに移しました。設定は初期値に戻ります。\n\n"
        "/store.reg.corrupt-1";
    const std::string cannotSaveText = "設定を保存できません。\n\n/store.reg is write-protected";
    struct Case {
        const char* what;
        std::vector<std::pair<std::vector<TStoreNotice>, bool>> calls;  // notices, toldElsewhere
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"nothing to tell", {{{}, false}}, {}},
        {"each kind once",
         {{{setAside, cannotSave}, false}, {{cannotSave, setAside}, false}},
         {setAsideText, cannotSaveText}},
        {"a save failure told elsewhere counts as told",
         {{{cannotSave}, true}, {{cannotSave}, false}},
         {}},
        {"a store set aside is told also beside an exception",
         {{{setAside}, true}},
         {setAsideText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStoreNoticeTeller teller;
        std::vector<std::string> texts;
        for (const auto& [notices, toldElsewhere] : c.calls) {
            for (std::string& text : teller.Texts(notices, toldElsewhere)) {
                texts.push_back(std::move(text));
            }
        }
        EXPECT_EQ(texts, c.texts);
    }
}

}  // namespace
}  // namespace kestrum::test
