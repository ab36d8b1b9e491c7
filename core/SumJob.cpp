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

TSumJob::TSumJob(const TParam& param, std::optional<TImageRun> image, TSumAdditions additions)
    : param_(param),
      image_(image),
      additions_(std::move(additions)),
      file_(param.TargetFileName),
      stamp_(FileStamp(file_.Handle())) {}

void TSumJob::Run() {
    std::optional<TCrc> crc;
    if (additions_.Crc) {
        crc.emplace(*additions_.Crc);
    }
    TRunExtras extras{crc ? &*crc : nullptr};
    const std::optional<TCheckPlace>& check = additions_.Check;
    if (check) {
        extras = WithCheck(extras, *check);
    }
    if (!image_) {
        const TRunTotals totals = RunOpenFile(param_, file_, extras, &monitor_);
        result_.Total = totals.Total;
        if (crc) {
            result_.Crc = SumCrc(*crc, totals.Crc);
        }
        if (check) {
            result_.Check =
                JudgeCheck(*check, ReadStoredValue(*check, param_, file_.Handle()), result_);
            file_.RequireUnchanged();
        }
        return;
    }
    auto loaded = std::make_shared<TLoadedImage>();
    const TFileSource source(file_.Handle());
    loaded->Format = image_->Format;
    loaded->Stamp = source.Stamp();
    try {
        loaded->Image = ReadImage(source, image_->Format, &monitor_);
    } catch (const ESumError&) {
        file_.RequireUnchanged();  // a record that failed as the file changed
        throw;
    }
    file_.RequireUnchanged();
    read_ = std::move(loaded);
    if (image_->Sum) {
        result_ = SumImage(read_->Image, param_, image_->Fill, extras);
        if (check) {
            result_.Check = JudgeCheck(
                *check, ReadStoredValue(*check, param_, read_->Image, image_->Fill), result_);
        }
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
        } catch (const std::bad_alloc&) {
            failure_ = OutOfMemoryText(image_ ? msg::kWhileReadingImage : msg::kWhileSumming);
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
