// One Sum command's run on a thread of its own: the open file, the parameters
// the run was started with, the monitor it reports to, then its outcome.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "engine/OpenFile.h"
#include "engine/Param.h"
#include "engine/SumMonitor.h"

namespace kestrum {

class TSumJob {
public:
    // Opens the file (throws ESumError(kCannotOpen)); the run starts with Start.
    explicit TSumJob(const TParam& param);
    // Stops a run still going and waits for its thread.
    ~TSumJob();
    TSumJob(const TSumJob&) = delete;
    TSumJob& operator=(const TSumJob&) = delete;

    // Starts the thread, which calls finished (on its own thread) once the
    // outcome is in. Throws ESumError(kCannotStart) when no thread can be had.
    void Start(std::function<void()> finished);

    // How Start starts the thread; a test puts in one that throws
    // std::system_error, as a system without a thread to spare does.
    static std::thread (*StartThread)(std::function<void()> work);
    // Waits for the thread; the outcome below may be read afterwards.
    void Join();

    TSumMonitor& Monitor() { return monitor_; }

    std::int64_t Total() const { return total_; }
    const std::string& Failure() const { return failure_; }  // a text for the warning box
    bool Cancelled() const { return cancelled_; }
    const std::exception_ptr& Unexpected() const { return unexpected_; }

private:
    const TParam param_;  // the thread's own copy
    TOpenFile file_;      // held open until the run's outcome has been shown
    TSumMonitor monitor_;
    std::thread worker_;

    // Written by the thread before it calls finished.
    std::int64_t total_ = 0;
    std::string failure_;
    bool cancelled_ = false;
    std::exception_ptr unexpected_;  // anything else, for the exception display
};

}  // namespace kestrum
