// The window's core under test, with no toolkit: a host that keeps what the
// core posts and the timer it asks for, the warnings it gives and the history
// updates it asks for, and small files written on demand.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/WindowCore.h"
#include "tests/support/TempDir.h"

namespace kestrum::test {

// Stands in for the window's thread: callbacks posted from any thread wait
// here until the test runs them.
class TPostQueue {
public:
    void Post(std::function<void()> callback);
    // Waits (up to a minute) for a callback and runs it; false when none came.
    bool RunNext();

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> waiting_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file in the test's folder and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::string Path(const std::string& name) const { return dir_.Path(name); }

    static TWindowInputs Inputs(const std::string& file, int unit, int endian,
                                const std::string& begin, const std::string& end, int sign = 0);

    // The Sum command, then the run's end as the window's thread sees it.
    void RunSum(const TWindowInputs& inputs);
    void WaitForSum();

    TempDir dir_;
    // The store's key for this test, removed afterwards (on Windows the store
    // is the one registry that every test shares).
    std::string settingsKey_;
    TPostQueue posted_;
    int timerMs_ = 0;  // what the core last asked of the timer
    std::vector<std::string> warnings_;
    int historyAdds_ = 0;
    std::function<void()> addHistory_;  // what a history update does, if anything
    std::unique_ptr<TWindowCore> core_;
};

}  // namespace kestrum::test
