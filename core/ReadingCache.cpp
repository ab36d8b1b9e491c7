#include "core/ReadingCache.h"

#include "core/SumJob.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"

namespace kestrum {

namespace {}  // namespace

TReadingStatus TReadingCache::Look(const std::string& fileName, TImageChoice choice) {
    TFileStamp stamp;
    TImageFormat format = TImageFormat::Raw;
    try {
        {
            // A glance at the stamp, at every refresh: no watch. Closed before
            // the next open, which Windows would refuse meanwhile.
            const TOpenFile file(fileName, TOpenFile::EWatch::None);
            stamp = FileStamp(file.Handle());
        }
        if (known_ && known_->FileName == fileName && known_->Choice == choice &&
            known_->Stamp == stamp) {
            return known_->Status;
        }
        format = ChooseFileFormat(fileName, choice);
    } catch (const ESumError&) {
        return {};  // cannot be opened
    }
    TReadingStatus status;
    status.Format = format;
    if (status.ReadsImage()) {
        status.State = TReadingState::ToBeRead;
        return status;
    }
    known_ = TKnown{fileName, choice, stamp, status};
    return status;
}

void TReadingCache::Remember(const std::string& fileName, const TSumJob& job) {
    TKnown known{fileName, job.ImageChoice(), job.Stamp(), {}};
    TReadingStatus& status = known.Status;
    status.Format = job.ImageFormat();
    if (job.Image()) {
        status.State = TReadingState::Known;
        status.Image = job.Image();
        known.Stamp = job.Image()->Stamp;
    } else if (job.Cancelled()) {
        // Not read again at every key press; the Sum command reads it.
        status.State = TReadingState::Stopped;
        status.Failure = msg::kReadingStopped;
    } else if (!job.Failure().empty()) {
        status.State = TReadingState::Failed;
        status.Failure = job.Failure();
    } else {
        return;
    }
    const std::shared_ptr<const TLoadedImage> before = known_ ? known_->Status.Image : nullptr;
    if ((!status.Image && !job.Unexpected()) || (status.Image && status.Image != before)) {
        ++reads_;
    }
    known_ = std::move(known);
}

}  // namespace kestrum
