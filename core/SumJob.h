// One Sum command's run on a thread of its own: the open file, the parameters
// the run was started with, the monitor it reports to, then its outcome. For a
// firmware image the run reads the image first, always (the window's image of
// the file is the preview's), and then sums it; or it only reads the image,
// for the preview.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/ImageReader.h"
#include "engine/OpenFile.h"
#include "engine/Param.h"
#include "engine/StoredCheck.h"
#include "engine/SumMonitor.h"
#include "engine/SumResult.h"

namespace kestrum {

// What a run does with an image file.
struct TImageRun {
    TImageChoice Choice = TImageChoice::Auto;  // the reading it reads for
    TImageFormat Format = TImageFormat::IntelHex;
    std::uint8_t Fill = kDefaultFill;
    bool Sum = true;  // false: only read the image
};

// What a Sum computes besides the total: a CRC of the same units, and the
// check of a value stored in the file, placed in the range beforehand.
struct TSumAdditions {
    std::optional<TCrcModel> Crc;
    std::optional<TCheckPlace> Check;
};

class TSumJob {
public:
    // Opens the file (throws ESumError(kCannotOpen)); the run starts with Start.
    explicit TSumJob(const TParam& param, std::optional<TImageRun> image = std::nullopt,
                     TSumAdditions additions = {});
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

    const TSumResult& Result() const { return result_; }
    // For an image: the image the run read or used.
    const std::shared_ptr<const TLoadedImage>& Image() const { return read_; }
    bool ReadsImage() const { return image_.has_value(); }
    TImageFormat ImageFormat() const { return image_ ? image_->Format : TImageFormat::Raw; }
    TImageChoice ImageChoice() const { return image_ ? image_->Choice : TImageChoice::Raw; }
    // The file's stamp when the run began.
    const TFileStamp& Stamp() const { return stamp_; }
    const std::string& Failure() const { return failure_; }  // a text for the warning box
    bool Cancelled() const { return cancelled_; }
    const std::exception_ptr& Unexpected() const { return unexpected_; }

private:
    void Run();
    const TParam param_;  // the thread's own copy
    const std::optional<TImageRun> image_;
    const TSumAdditions additions_;
    TOpenFile file_;  // held open until the run's outcome has been shown
    TSumMonitor monitor_;
    std::thread worker_;

    // Written by the thread before it calls finished.
    TSumResult result_;
    std::shared_ptr<const TLoadedImage> read_;
    TFileStamp stamp_;
    std::string failure_;
    bool cancelled_ = false;
    std::exception_ptr unexpected_;  // anything else, for the exception display
};

}  // namespace kestrum
