// What the window keeps of a Sum command while its run goes on: the open file,
// the parameters the run was started with, the monitor it reports to and the
// thread it runs on, then its outcome.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "app/FormKestrum.h"
#include "engine/OpenFile.h"
#include "engine/SumMonitor.h"

namespace kestrum {

struct TFormKestrum::TRunningSum {
    TRunningSum(int runId, const TParam& param)
        : id(runId), param(param), file(param.TargetFileName) {}
    ~TRunningSum() {
        if (worker.joinable()) {
            monitor.Cancel();
            worker.join();
        }
    }

    const int id;
    const TParam param;  // the thread's own copy
    TOpenFile file;      // held open until the run's outcome has been shown
    TSumMonitor monitor;
    std::thread worker;

    // The outcome, written by the thread before it posts FinishSum.
    std::int64_t total = 0;
    std::string failure;  // a failure text for the warning box
    bool cancelled = false;
    std::exception_ptr unexpected;  // anything else, for the exception display

    // Set once the window shows the run (after half a second).
    bool shown = false;
    std::vector<std::pair<TControl*, bool>> enabledBefore;
    TControl* focusedBefore = nullptr;  // an input that had the focus
    std::string goCaption;
};

}  // namespace kestrum
