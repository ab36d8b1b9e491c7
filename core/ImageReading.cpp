// The window's side of firmware images: which reading applies to the file, the
// image read once for each state of the file and kept, the preview from that
// image, and the Sum command for it.
#include <optional>

#include "core/SumJob.h"
#include "core/WindowCore.h"
#include "engine/Format.h"
#include "engine/ImageMessages.h"
#include "engine/ImageSum.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"

namespace kestrum {

namespace {

constexpr char kReadingStopped[] = "読み込みを中止しました。";

TImageInfo InfoOf(const TLoadedImage& loaded) {
    TImageInfo info;
    info.Format = loaded.Format;
    info.DataBytes = loaded.Image.DataBytes();
    info.Ranges = loaded.Image.Segments().size();
    if (!loaded.Image.Empty()) {
        info.First = loaded.Image.First();
        info.Last = loaded.Image.Last();
    }
    return info;
}

// An address text that the conversion rejects, or an address outside the
// image's first to last address.
bool IsImageAddressWrong(const std::string& text, const TLoadedImage* loaded) {
    const std::optional<std::int32_t> address = ConvertAddress(text);
    if (!address) {
        return true;
    }
    if (loaded == nullptr) {
        return false;
    }
    const auto at = static_cast<std::uint32_t>(*address);
    return loaded->Image.Empty() || at < loaded->Image.First() || at > loaded->Image.Last();
}

}  // namespace

const TWindowCore::TKnownReading* TWindowCore::KnownReading(const std::string& name,
                                                            TImageChoice choice,
                                                            TImageFormat& format) {
    format = TImageFormat::Raw;
    TFileStamp stamp;
    try {
        {
            // A glance at the stamp, at every refresh: no watch. Closed before
            // the next open, which Windows would refuse meanwhile.
            const TOpenFile file(name, TOpenFile::EWatch::None);
            stamp = FileStamp(file.Handle());
        }
        if (known_ && known_->FileName == name && known_->Choice == choice &&
            known_->Stamp == stamp) {
            format = known_->Format;
            return &*known_;
        }
        format = ChooseFileFormat(name, choice);
    } catch (const ESumError&) {
        return nullptr;  // cannot be opened
    }
    if (format != TImageFormat::Raw) {
        return nullptr;  // to be read
    }
    known_ = TKnownReading{name, choice, stamp, TImageFormat::Raw, nullptr, "", false};
    return &*known_;
}

TSumPlan TWindowCore::Plan(const TInputs& inputs, const TKnownReading*& known) {
    known = nullptr;
    return PlanSum(param_, inputs, ImageChoiceAt(inputs.ReadingIndex), inputs.FillText,
                   [&](const std::string& name, TImageChoice choice) {
                       TImageFormat format = TImageFormat::Raw;
                       known = KnownReading(name, choice, format);
                       return format;
                   });
}

void TWindowCore::RememberReading(const TSumJob& job, TImageFormat format) {
    TKnownReading reading{param_.TargetFileName, choice_, job.Stamp(), format,
                          job.Image(),           "",      false};
    if (job.Image()) {
        reading.Stamp = job.Image()->Stamp;
    } else if (job.Cancelled()) {
        // Not read again at every key press; the Sum command reads it.
        reading.Failure = kReadingStopped;
        reading.Stopped = true;
    } else if (!job.Failure().empty()) {
        reading.Failure = job.Failure();
    } else {
        return;
    }
    if (!reading.Image && !job.Unexpected()) {
        ++imageReads_;
    } else if (reading.Image && reading.Image != (known_ ? known_->Image : nullptr)) {
        ++imageReads_;
    }
    known_ = std::move(reading);
}

void TWindowCore::ShowImagePreview(const TInputs& inputs, const TKnownReading& reading,
                                   std::uint8_t fill) {
    const bool valid = plan_.InputsValid;
    TPreview& preview = preview_;
    const TLoadedImage* loaded = reading.Image.get();
    if (loaded != nullptr) {
        preview.Image = InfoOf(*loaded);
        if (valid && IsRangeValid() && !loaded->Image.Empty()) {
            const TMemoryImage& image = loaded->Image;
            const auto begin = static_cast<std::uint32_t>(param_.BeginAddress);
            const auto last = static_cast<std::uint32_t>(param_.EndAddress) -
                              static_cast<std::uint32_t>(param_.UnitSize) + 1;
            preview.BeginData =
                FormatUnitHex(kestrum::ImageUnit(image, param_, begin, fill), param_.UnitSize);
            preview.EndData =
                FormatUnitHex(kestrum::ImageUnit(image, param_, last, fill), param_.UnitSize);
        }
    } else {
        preview.ImageFailure = reading.Failure;
    }
    const bool fileValid = IsFileValid();
    if (IsRangeValid()) {
        preview.BeginWrong = preview.EndWrong = false;
    } else if (fileValid) {
        preview.BeginWrong = preview.EndWrong = true;
    }
    if (IsImageAddressWrong(inputs.BeginText, loaded)) {
        preview.BeginWrong = true;
    }
    if (IsImageAddressWrong(inputs.EndText, loaded)) {
        preview.EndWrong = true;
    }
    preview.FileSize = -1;
    preview.FileWrong = !fileValid || loaded == nullptr;
}

void TWindowCore::SumImage(const TKnownReading* known) {
    // A file that failed to read as it is now fails again; one whose reading
    // was stopped is read now.
    if (known != nullptr && !known->Image && !known->Stopped) {
        Warn(known->Failure);
        return;
    }
    TImageRun run;
    run.Format = plan_.Format;
    run.Known = known ? known->Image : nullptr;
    run.Fill = plan_.Fill;
    try {
        StartSum(&run);
    } catch (const ESumError& failure) {
        Warn(failure.Message());
    }
}

}  // namespace kestrum
