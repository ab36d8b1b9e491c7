// What a long task in the window relies on: a progress bar that keeps its
// values in range, a timer, callbacks posted from another thread and controls
// that hide.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Forms.h"
#include "platform/Timer.h"
#include "tests/support/PollUntil.h"

namespace kestrum {
namespace {

// Runs the message loop until done() holds; false after half a minute.
bool RunUntil(const std::function<bool()>& done) {
    return test::PollUntil(
        done, [] { Application->ProcessMessages(); }, std::chrono::seconds(30));
}

TEST(ProgressBar, PositionStaysWithinZeroAndMax) {
    TForm form;
    auto* bar = new TProgressBar(&form);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Position(), 0);
    struct Case {
        int max, position;  // asked for
        int expectedMax, expectedPosition;
    };
    const Case cases[] = {
        {1000, 250, 1000, 250}, {1000, 1001, 1000, 1000}, {1000, -3, 1000, 0},
        {0, 5, 1, 1},           {10, 7, 10, 7},
    };
    for (const Case& c : cases) {
        bar->SetMax(c.max);
        bar->SetPosition(c.position);
        EXPECT_EQ(bar->Max(), c.expectedMax);
        EXPECT_EQ(bar->Position(), c.expectedPosition);
    }
    bar->SetMax(4);  // a smaller range takes the position along
    EXPECT_EQ(bar->Position(), 4);
}

TEST(Control, HiddenAndShownAgain) {
    TForm form;
    auto* bar = new TProgressBar(&form);
    auto* label = new TLabel(&form);
    EXPECT_TRUE(bar->Visible());
    bar->SetVisible(false);
    label->SetVisible(false);
    form.Show();
    EXPECT_FALSE(bar->Visible()) << "showing the form shows no hidden control";
    EXPECT_FALSE(label->Visible());
    bar->SetVisible(true);
    EXPECT_TRUE(bar->Visible());
    form.Hide();
}

TEST(Timer, FiresWhileEnabledOnly) {
    TForm form;
    auto* timer = new TTimer(&form);
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetInterval(5);
    EXPECT_FALSE(timer->Enabled()) << "a timer starts disabled";
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 0);

    timer->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    timer->SetEnabled(false);
    const int stoppedAt = ticks;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    RunUntil([&] { return std::chrono::steady_clock::now() >= until; });
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Form, PostedCallbacksRunInOrderOnTheWindowsThread) {
    TForm form;
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool elsewhere = false;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            form.Post([&, i] {
                elsewhere = elsewhere || std::this_thread::get_id() != windowThread;
                ran.push_back(i);
            });
        }
    });
    poster.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the message loop does";
    ASSERT_TRUE(RunUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(elsewhere);
}

TEST(Form, CallbacksOfAFormThatIsGoneAreDropped) {
    bool ran = false;
    {
        TForm form;
        form.Post([&] { ran = true; });
    }
    Application->ProcessMessages();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kestrum
