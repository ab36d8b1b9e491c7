#include "core/SumJob.h"

#include <system_error>
#include <utility>

#include "engine/Messages.h"
#include "engine/SumRun.h"

namespace kestrum {

namespace {
constexpr char kCannotStart[] = "合計計算を始められませんでした。";
}  // namespace

std::thread (*TSumJob::StartThread)(std::function<void()> work) = [](std::function<void()> work) {
    return std::thread(std::move(work));
};

TSumJob::TSumJob(const TParam& param) : param_(param), file_(param.TargetFileName) {}

TSumJob::~TSumJob() {
    if (worker_.joinable()) {
        monitor_.Cancel();
        worker_.join();
    }
}

void TSumJob::Start(std::function<void()> finished) {
    auto work = [this, finished = std::move(finished)] {
        try {
            total_ = SumOpenFile(param_, file_, &monitor_);
        } catch (const ESumCancelled&) {
            cancelled_ = true;
        } catch (const ESumError& failure) {
            failure_ = failure.Message();
        } catch (...) {
            unexpected_ = std::current_exception();
        }
        finished();
    };
    try {
        worker_ = StartThread(std::move(work));
    } catch (const std::system_error&) {
        throw ESumError(kCannotStart);
    }
}

void TSumJob::Join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace kestrum
