// A self-pipe: the handler only writes one byte, which is async-signal-safe;
// the event loop watches the other end.
#include "platform/posix/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace kestrum {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t writeEnd = -1;

extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (writeEnd >= 0) {
        [[maybe_unused]] ssize_t written = write(writeEnd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

struct TerminationSignals::State {
    int pipe[2] = {-1, -1};
    std::array<struct sigaction, kSignals.size()> previous{};
};

TerminationSignals::TerminationSignals() : state_(std::make_unique<State>()) {
    if (pipe2(state_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        state_->pipe[0] = state_->pipe[1] = -1;
        return;  // the program still runs; signals keep their default effect
    }
    writeEnd = state_->pipe[1];
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &action, &state_->previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (state_->pipe[0] < 0) {
        return;
    }
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &state_->previous[i], nullptr);
    }
    writeEnd = -1;
    close(state_->pipe[0]);
    close(state_->pipe[1]);
}

int TerminationSignals::ReadEnd() const {
    return state_->pipe[0];
}

void TerminationSignals::Drain() {
    char buffer[16];
    while (state_->pipe[0] >= 0 && read(state_->pipe[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace kestrum
