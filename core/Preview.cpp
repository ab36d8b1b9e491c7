// The live preview: on every change of an input the old total goes, the first
// and last unit of the range are read, and the inputs are judged for marking.
#include <cstdint>
#include <optional>
#include <string>

#include "core/SumJob.h"
#include "core/WindowCore.h"
#include "engine/Format.h"
#include "engine/Messages.h"
#include "engine/OpenFile.h"
#include "engine/UnitReader.h"
#include "engine/Validation.h"

namespace kestrum {

namespace {

// An address text that the conversion rejects, or an address that no byte of
// the file has. A fileSize below 0 is unknown and compares with nothing.
// Why an address that IsAddressWrong marks is wrong: rejected, or beyond
// the file (the run's text for that end).
std::string AddressWhy(const std::string& text, const char* beyondTheFile) {
    return ConvertAddress(text) ? std::string(beyondTheFile) : AddressFailureText(text);
}

bool IsAddressWrong(const std::string& text, std::int64_t fileSize) {
    const std::optional<std::int32_t> address = ConvertAddress(text);
    if (!address) {
        return true;
    }
    return fileSize >= 0 && (*address < 0 || *address >= fileSize);
}

// The unit at offset as bytes; nothing when the seek or the read fails.
std::optional<std::string> UnitTextAt(const TParam& param, const TOpenFile& file,
                                      std::int64_t offset) {
    std::int64_t value = 0;
    if (!FileSeek(file.Handle(), offset) || !ReadUnit(param, file.Handle(), value)) {
        return std::nullopt;
    }
    return FormatUnitHex(value, param.UnitSize);
}

// The named file's stamp through a short open; none for a name that cannot
// be opened (missing, a folder, held by a program that shares it with no one).
TFileStamp StampOf(const std::string& fileName) {
    const THandle handle = FileOpenRead(fileName);
    if (handle == kInvalidHandle) {
        return {};
    }
    const TFileStamp stamp = FileStamp(handle);
    FileClose(handle);
    return stamp;
}

}  // namespace

std::optional<std::uint8_t> TWindowCore::StartPreview(const TWindowInputs& inputs,
                                                      TReadingStatus& reading) {
    // Units the refresh cannot read are shown empty rather than left showing
    // bytes of a range that is no longer the current one.
    TPreview& preview = preview_;
    preview.BeginData.clear();
    preview.EndData.clear();
    preview.Image.reset();
    preview.ImageFailure.clear();
    const std::optional<std::uint8_t> fill = ConvertFillByte(inputs.FillText);
    preview.FillWrong = !fill;
    // Taken before anything is read, and on every way out, so that an
    // activation sees whether the file changed since this refresh.
    previewStamp_ = StampOf(inputs.FileText);
    plan_ = Plan(inputs, reading);
    return fill;
}

void TWindowCore::ShowReadImage(const TWindowInputs& inputs) {
    TReadingStatus reading;
    const std::optional<std::uint8_t> fill = StartPreview(inputs, reading);
    if (plan_.ReadsImage() && reading.State != TReadingState::ToBeRead) {
        ShowImagePreview(inputs, reading, fill.value_or(kDefaultFill));
    }
    Fire(OnPreviewChanged);
}

bool TWindowCore::FileChangedSincePreview(const TInputs& inputs) const {
    return StampOf(inputs.FileText) != previewStamp_;
}

void TWindowCore::RefreshPreview(const TWindowInputs& inputs) {
    if (job_) {
        // The inputs cannot change meanwhile, and the file is the run's; only
        // the settings set while an image is read are followed, once it is.
        if (previewAfterReading_) {
            previewAfterReading_ = inputs;
        }
        return;
    }
    try {
        SetResult(std::nullopt);

        TPreview& preview = preview_;
        // A file read as an image is previewed from its image, read first
        // where the file has not been read as it is now.
        TReadingStatus reading;
        const std::optional<std::uint8_t> fill = StartPreview(inputs, reading);
        if (plan_.ReadsImage()) {
            if (reading.State == TReadingState::ToBeRead) {
                TImageRun run;
                run.Choice = ImageChoiceAt(inputs.ReadingIndex);
                run.Format = plan_.Format;
                run.Sum = false;
                StartSum(&run, TSumAdditions{});
                previewAfterReading_ = inputs;
            } else {
                ShowImagePreview(inputs, reading, fill.value_or(kDefaultFill));
            }
            Fire(OnPreviewChanged);
            return;
        }
        const bool valid = plan_.InputsValid;
        if (valid && IsFileValid() && IsRangeValid()) {
            try {
                const TOpenFile file(param_.TargetFileName, TOpenFile::EWatch::None);
                if (auto first = UnitTextAt(param_, file, param_.BeginAddress)) {
                    preview.BeginData = *first;
                    const std::int64_t last = std::int64_t{param_.EndAddress} - param_.UnitSize + 1;
                    if (auto text = UnitTextAt(param_, file, last)) {
                        preview.EndData = *text;
                    }
                }
            } catch (...) {
                // A failed open or read ends the preview silently.
            }
        }

        // The marks judge the parameters as the validation left them: after a
        // failed file test the addresses are an earlier validation's.
        const bool fileValid = IsFileValid();
        if (IsRangeValid()) {
            preview.BeginWrong = preview.EndWrong = false;
            preview.BeginWhy = preview.EndWhy = "";
        } else if (fileValid) {
            preview.BeginWrong = preview.EndWrong = true;
            // What the Sum would say: the validation's failure, which may be
            // an address the range test judged before it.
            preview.BeginWhy = preview.EndWhy =
                plan_.Failure.empty() ? RangeFailureText(param_, TAddressing::FileOffsets)
                                      : plan_.Failure;
        }
        // Each address text is also judged on its own, as the range test
        // cannot: rejected, or beyond the file's last byte, it marks its label.
        preview.FileSize = fileValid ? FileSize(param_.TargetFileName) : -1;
        if (IsAddressWrong(inputs.BeginText, preview.FileSize)) {
            preview.BeginWrong = true;
            preview.BeginWhy = AddressWhy(inputs.BeginText, msg::kBadBegin);
        }
        if (IsAddressWrong(inputs.EndText, preview.FileSize)) {
            preview.EndWrong = true;
            preview.EndWhy = AddressWhy(inputs.EndText, msg::kBadEnd);
        }
        preview.FileWrong = !fileValid;
        preview.FileWhy = fileValid ? "" : msg::kBadFile;
    } catch (...) {
        // The preview never reports anything; the Sum command does.
    }
    Fire(OnPreviewChanged);
}

}  // namespace kestrum
