// SIGINT, SIGTERM and SIGHUP, the POSIX termination requests, turned into a
// readable pipe, so that an event loop can end the program as closing its
// window does.
#pragma once

#include <memory>

namespace kestrum {

class TerminationSignals {
public:
    // Installs the handlers until destruction.
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Becomes readable when a signal has come; -1 when no pipe could be made,
    // and the signals then keep their default effect.
    int ReadEnd() const;
    // Empties the pipe once it was seen readable.
    void Drain();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrum
