// Waiting in a test for something that another thread or the event loop
// brings about, with a bound so that a fault fails the test instead of
// hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kestrum::test {

// Runs step() (the window's timer or events, or nothing) and sleeps a
// millisecond until ready() holds or limit has passed; whether it holds.
inline bool PollUntil(const std::function<bool()>& ready, const std::function<void()>& step,
                      std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready() && std::chrono::steady_clock::now() < deadline) {
        if (step) {
            step();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ready();
}

}  // namespace kestrum::test
