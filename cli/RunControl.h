// What kestrum-sum does around a run: Ctrl+C stops it, and --progress shows a
// meter while it goes on.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Param.h"
#include "engine/SumMonitor.h"

namespace kestrum {

// While it exists, Ctrl+C (SIGINT) cancels the monitor's run instead of ending
// the program; a second Ctrl+C ends it at once, as usual.
class TInterruptCancels {
public:
    explicit TInterruptCancels(TSumMonitor& monitor);
    ~TInterruptCancels();
    TInterruptCancels(const TInterruptCancels&) = delete;
    TInterruptCancels& operator=(const TInterruptCancels&) = delete;
};

// Runs the job on a thread of its own, drawing a one-line meter of the
// monitor's progress on standard error from half a second into the job on (a
// short job draws nothing) and clearing it again on every way out; what the
// job throws comes out here.
void RunWithMeter(TSumMonitor& monitor, const std::function<void()>& job);

}  // namespace kestrum
