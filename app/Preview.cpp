// The live preview: on every change of an input the old totals go, the first
// and last unit of the range are shown as bytes, and invalid inputs turn red.
#include <cstdint>
#include <optional>
#include <string>

#include "app/FormKestrum.h"
#include "engine/OpenFile.h"
#include "engine/Validation.h"

namespace kestrum {

namespace {

// An address text that the conversion rejects, or an address that no byte of
// the file has. A fileSize below 0 is unknown and compares with nothing.
bool IsAddressWrong(const std::string& text, std::int64_t fileSize) {
    const std::optional<std::int32_t> address = ConvertAddress(text);
    if (!address) {
        return true;
    }
    return fileSize >= 0 && (*address < 0 || *address >= fileSize);
}

}  // namespace

void TFormKestrum::RefreshPreview() {
    if (Running) {
        return;  // the inputs cannot change meanwhile, and the file is the run's
    }
    try {
        LabelSumDec->SetCaption("");
        LabelSumHex->SetCaption("");
        ShowChecksums(std::nullopt);

        // Labels the refresh cannot fill are cleared rather than left showing
        // bytes of a range that is no longer the current one.
        std::string beginData;
        std::string endData;
        if (ValidateInput() && IsFileValid() && IsRangeValid()) {
            try {
                TOpenFile file(Param.TargetFileName);
                // The unit at offset, formatted; nothing when the seek or read fails.
                auto unitAt = [&](std::int64_t offset) -> std::optional<std::string> {
                    std::int64_t value = 0;
                    if (!FileSeek(file.Handle(), offset) || !ReadUnit(file.Handle(), value)) {
                        return std::nullopt;
                    }
                    return FormatUnitHex(value);
                };
                if (auto first = unitAt(Param.BeginAddress)) {
                    beginData = *first;
                    if (auto last = unitAt(std::int64_t{Param.EndAddress} - Param.UnitSize + 1)) {
                        endData = *last;
                    }
                }
            } catch (...) {
                // A failed open or read ends the preview silently.
            }
        }
        LabelBeginData->SetCaption(beginData);
        LabelEndData->SetCaption(endData);

        // The colours judge the parameters as the validation left them: after
        // a failed file test the addresses are an earlier validation's.
        const bool fileValid = IsFileValid();
        if (IsRangeValid()) {
            LabelBeginAddr->SetFontColor(clWindowText);
            LabelEndAddr->SetFontColor(clWindowText);
        } else if (fileValid) {
            LabelBeginAddr->SetFontColor(clRed);
            LabelEndAddr->SetFontColor(clRed);
        }
        // Each address text is also judged on its own, as the range test
        // cannot: rejected, or beyond the file's last byte, it marks its label.
        const std::int64_t fileSize = fileValid ? FileSize(Param.TargetFileName) : -1;
        ShowFileSize(fileSize);
        if (IsAddressWrong(EditBeginAddr->Text(), fileSize)) {
            LabelBeginAddr->SetFontColor(clRed);
        }
        if (IsAddressWrong(EditEndAddr->Text(), fileSize)) {
            LabelEndAddr->SetFontColor(clRed);
        }
        LabelFName->SetFontColor(fileValid ? clWindowText : clRed);
    } catch (...) {
        // The preview never reports anything; the Sum command does.
    }
}

}  // namespace kestrum
