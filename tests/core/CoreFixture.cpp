#include "tests/core/CoreFixture.h"

#include <chrono>
#include <cstdlib>
#include <random>

#include "platform/Registry.h"

namespace kestrum::test {

void TPostQueue::Post(std::function<void()> callback) {
    {
        const std::lock_guard guard(lock_);
        waiting_.push_back(std::move(callback));
    }
    posted_.notify_all();
}

bool TPostQueue::RunNext() {
    std::function<void()> callback;
    {
        std::unique_lock guard(lock_);
        if (!posted_.wait_for(guard, std::chrono::seconds(60), [&] { return !waiting_.empty(); })) {
            return false;
        }
        callback = std::move(waiting_.front());
        waiting_.pop_front();
    }
    callback();
    return true;
}

void CoreTest::SetUp() {
    // Each test gets its own store file where the store is a file (putenv keeps
    // the text, which must live on), and its own key where it is the registry.
    static std::string storeVariable;
    storeVariable = "KESTRUM_REGISTRY=" + dir_.Path("store.reg");
    putenv(storeVariable.data());
    settingsKey_ = "\\Software\\KestrumTests\\core-" + std::to_string(std::random_device()());
    TakeStoreNotices();  // left by earlier tests, which had another store

    core_ = std::make_unique<TWindowCore>(
        TWindowHost{[this](std::function<void()> callback) { posted_.Post(std::move(callback)); },
                    [this](int milliseconds) { timerMs_ = milliseconds; }});
    core_->OnWarning = [this](const std::string& text) { warnings_.push_back(text); };
    core_->OnAddHistory = [this] {
        ++historyAdds_;
        if (addHistory_) {
            addHistory_();
        }
    };
}

void CoreTest::TearDown() {
    core_.reset();
    TRegistry registry;
    registry.DeleteKey(settingsKey_);
}

std::string CoreTest::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return dir_.Write(name, bytes);
}

TWindowInputs CoreTest::Inputs(const std::string& file, int unit, int endian,
                               const std::string& begin, const std::string& end, int sign) {
    TWindowInputs inputs;
    inputs.UnitIndex = unit;
    inputs.FileText = file;
    inputs.EndianIndex = endian;
    inputs.SignIndex = sign;
    inputs.BeginText = begin;
    inputs.EndText = end;
    return inputs;
}

void CoreTest::RunSum(const TWindowInputs& inputs) {
    core_->Sum(inputs);
    WaitForSum();
}

void CoreTest::WaitForSum() {
    if (core_->SumRunning()) {
        ASSERT_TRUE(posted_.RunNext()) << "the run did not end";
    }
    ASSERT_FALSE(core_->SumRunning());
}

}  // namespace kestrum::test
