// The live preview as the window shows it: the old totals go, the first and
// last unit of the range show as bytes, and invalid inputs turn red.
#include <optional>

#include "app/FormKestrum.h"
#include "engine/Format.h"

namespace kestrum {

void TFormKestrum::RefreshPreview() {
    Core.RefreshPreview(ReadInputs());
}

// Ctrl+Shift+R: the range of all the data. Setting both fields refreshes the
// preview twice; the first refresh may judge an end that the second replaces.
void TFormKestrum::TakeDataRange() {
    const std::optional<TRangeTexts> range = Core.DataRange(ReadInputs());
    if (!range) {
        return;
    }
    EditBeginAddr->SetText(range->Begin);
    EditEndAddr->SetText(range->End);
}

void TFormKestrum::ShowPreview() {
    const TPreview& preview = Core.Preview();
    LabelBeginData->SetCaption(preview.BeginData);
    LabelEndData->SetCaption(preview.EndData);
    LabelBeginAddr->SetFontColor(preview.BeginWrong ? clRed : clWindowText);
    LabelEndAddr->SetFontColor(preview.EndWrong ? clRed : clWindowText);
    ShowImageInfo(preview);
    LabelFName->SetFontColor(preview.FileWrong ? clRed : clWindowText);
    // A red label says why when the pointer rests on it; the file field shows
    // the whole name that its width may cut.
    LabelBeginAddr->SetHint(preview.BeginWrong ? preview.BeginWhy : "");
    LabelEndAddr->SetHint(preview.EndWrong ? preview.EndWhy : "");
    LabelFName->SetHint(preview.FileWrong ? preview.FileWhy : "");
    HCBoxTgtFile->SetHint(HCBoxTgtFile->Text());
}

void TFormKestrum::ShowTotal() {
    const std::optional<std::int64_t>& total = Core.Total();
    LabelSumDec->SetCaption(total ? FormatDecimal(*total) : "");
    LabelSumHex->SetCaption(total ? FormatHex(*total) : "");
    ShowChecksums(total);
    ShowFilled();
    ShowCrcResults();
}

}  // namespace kestrum
