// SIGINT, SIGTERM and SIGHUP turned into a callback on the event loop, so that
// they end the program as closing its window does.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace kestrum {

class TerminationSignals {
public:
    // Installs the handlers until destruction; onSignal runs in the event loop.
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrum
