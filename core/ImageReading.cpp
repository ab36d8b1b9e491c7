// The window's side of firmware images: the plan of a sum with the reading of
// the file as the cache knows it, the preview from an image, and the Sum
// command for it.
#include <algorithm>
#include <optional>

#include "core/SumJob.h"
#include "core/WindowCore.h"
#include "engine/Format.h"
#include "engine/ImageMessages.h"
#include "engine/ImageSum.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/Validation.h"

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
    info.Notes = loaded.Image.Notes();
    return info;
}

// Whether any address from first to last holds data of the image: a range
// without any is what stops a sum; a gap, or an address outside the data,
// is filled.
bool HoldsData(const TMemoryImage& image, std::uint32_t first, std::uint32_t last) {
    const std::size_t index = image.SegmentFrom(first);
    return index < image.Segments().size() && image.Segments()[index].Address <= last;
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
        // Red is for what stops a sum: of an image's addresses, a range that
        // holds no data at all; gaps and addresses outside the data are filled.
        const bool noData =
            loaded != nullptr && valid &&
            !HoldsData(loaded->Image, static_cast<std::uint32_t>(param_.BeginAddress),
                       static_cast<std::uint32_t>(param_.EndAddress));
        preview.BeginWrong = preview.EndWrong = noData;
        preview.BeginWhy = preview.EndWhy = noData ? msg::kImageNoData : "";
    } else if (fileValid) {
        preview.BeginWrong = preview.EndWrong = true;
        preview.BeginWhy = preview.EndWhy =
            plan_.Failure.empty() ? RangeFailureText(param_, TAddressing::Image) : plan_.Failure;
    }
    if (!ConvertAddress(inputs.BeginText)) {
        preview.BeginWrong = true;
        preview.BeginWhy = AddressFailureText(inputs.BeginText);
    }
    if (!ConvertAddress(inputs.EndText)) {
        preview.EndWrong = true;
        preview.EndWhy = AddressFailureText(inputs.EndText);
    }
    preview.FileSize = -1;
    preview.FileWrong = !fileValid || loaded == nullptr;
    preview.FileWhy = !fileValid          ? std::string(msg::kBadFile)
                      : loaded == nullptr ? reading.Failure
                                          : std::string();
}

void TWindowCore::SumImage(const TWindowInputs& inputs, const TReadingStatus&,
                           const TSumAdditions& additions) {
    // The file is read again for every Sum, whatever is known of it: a file
    // changed without a new stamp (through a shared mapping, or within a
    // second on a file system of whole seconds) must not give the old total,
    // and a reading that failed or was stopped is tried again.
    TImageRun run;
    run.Choice = ImageChoiceAt(inputs.ReadingIndex);
    run.Format = plan_.Format;
    run.Fill = plan_.Fill;
    try {
        StartSum(&run, additions);
        sumInputs_ = inputs;
    } catch (const ESumError& failure) {
        Warn(failure.Message());
    }
}

std::optional<TRangeTexts> TWindowCore::DataRange(const TWindowInputs& inputs) {
    if (job_) {
        return std::nullopt;
    }
    TReadingStatus reading;
    const TSumPlan plan = Plan(inputs, reading);
    const auto unit = static_cast<std::uint64_t>(param_.UnitSize > 0 ? param_.UnitSize : 1);
    if (plan.ReadsImage()) {
        if (!reading.Image || reading.Image->Image.Empty()) {
            return std::nullopt;
        }
        const TMemoryImage& image = reading.Image->Image;
        std::uint64_t first = image.First();
        const std::uint64_t units = (std::uint64_t{image.Last()} - first + unit) / unit;
        // Whole units from the first address; at the top of the address space
        // they end at FFFFFFFF and start lower instead.
        std::uint64_t last = first + units * unit - 1;
        if (last > 0xFFFFFFFFu) {
            last = 0xFFFFFFFFu;
            first = last + 1 - units * unit;
        }
        return TRangeTexts{FormatPaddedHex(first, 8), FormatPaddedHex(last, 8)};
    }
    if (!IsFileValid()) {
        return std::nullopt;
    }
    // A raw file's bytes, as far as the signed addresses reach.
    const std::int64_t size =
        std::min<std::int64_t>(FileSize(param_.TargetFileName), std::int64_t{0x7FFFFFFF} + 1);
    const auto whole = static_cast<std::int64_t>(static_cast<std::uint64_t>(size) / unit * unit);
    if (whole <= 0) {
        return std::nullopt;
    }
    return TRangeTexts{"0", FormatHex(whole - 1)};
}

}  // namespace kestrum
