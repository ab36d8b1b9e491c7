#include "core/SumJob.h"

#include <system_error>
#include <utility>

#include "engine/ImageSum.h"
#include "engine/Messages.h"
#include "engine/SumRun.h"

namespace kestrum {

namespace {}  // namespace

std::thread (*TSumJob::StartThread)(std::function<void()> work) = [](std::function<void()> work) {
    return std::thread(std::move(work));
};

TSumJob::TSumJob(const TParam& param, std::optional<TImageRun> image)
    : param_(param),
      image_(std::move(image)),
      file_(param.TargetFileName),
      stamp_(FileStamp(file_.Handle())) {}

void TSumJob::Run() {
    if (!image_) {
        result_.Total = SumOpenFile(param_, file_, &monitor_);
        return;
    }
    // The image as the file is now: the known one only if nothing changed.
    if (image_->Known && image_->Known->Stamp == stamp_ &&
        image_->Known->Format == image_->Format) {
        read_ = image_->Known;
    } else {
        auto loaded = std::make_shared<TLoadedImage>();
        const TFileSource source(file_.Handle());
        loaded->Format = image_->Format;
        loaded->Stamp = source.Stamp();
        loaded->Image = ReadImage(source, image_->Format, &monitor_);
        file_.RequireUnchanged();
        read_ = std::move(loaded);
    }
    if (image_->Sum) {
        result_ = SumImage(read_->Image, param_, image_->Fill);
    }
}

TSumJob::~TSumJob() {
    if (worker_.joinable()) {
        monitor_.Cancel();
        worker_.join();
    }
}

void TSumJob::Start(std::function<void()> finished) {
    auto work = [this, finished = std::move(finished)] {
        try {
            Run();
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
        throw ESumError(msg::kCannotStart);
    }
}

void TSumJob::Join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace kestrum
