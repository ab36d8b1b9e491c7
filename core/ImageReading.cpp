// The window's side of firmware images: the plan of a sum with the reading of
// the file as the cache knows it, the preview from an image, and the Sum
// command for it.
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

TSumPlan TWindowCore::Plan(const TWindowInputs& inputs, TReadingStatus& reading) {
    reading = {};
    return PlanSum(param_, inputs, ImageChoiceAt(inputs.ReadingIndex), inputs.FillText,
                   [&](const std::string& fileName, TImageChoice choice) {
                       reading = readings_.Look(fileName, choice);
                       return reading.Format;
                   });
}

void TWindowCore::ShowImagePreview(const TWindowInputs& inputs, const TReadingStatus& reading,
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

void TWindowCore::SumImage(const TWindowInputs& inputs, const TReadingStatus& reading,
                           const TSumAdditions& additions) {
    // A file that failed to read as it is now fails again; one whose reading
    // was stopped, or that is still to be read, is read now.
    if (reading.State == TReadingState::Failed) {
        Warn(reading.Failure);
        return;
    }
    TImageRun run;
    run.Choice = ImageChoiceAt(inputs.ReadingIndex);
    run.Format = plan_.Format;
    run.Known = reading.Image;
    run.Fill = plan_.Fill;
    try {
        StartSum(&run, additions);
    } catch (const ESumError& failure) {
        Warn(failure.Message());
    }
}

}  // namespace kestrum
