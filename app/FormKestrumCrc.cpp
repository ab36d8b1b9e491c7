// The window's CRC and the check of a value stored in the file, in a column
// of their own right of the design: the CRC chosen from the catalogue with its
// value below, then the form and address of the stored value with the verdict
// and both values. Pixels at 96 dpi; every text in the font of the other
// controls beside the design, with room for its longest value.
#include <string>
#include <vector>

#include "app/FormKestrum.h"
#include "engine/Checksum.h"
#include "engine/CrcModel.h"
#include "engine/StoredCheck.h"
#include "texts/Texts.h"

namespace kestrum {

namespace {

constexpr int kFont = 12;
constexpr int kTitleLeft = 590, kValueLeft = 638, kRight = 840;
constexpr int kCrcTop = 16, kCrcValueTop = 44;
constexpr int kCheckTop = 80, kAddrTitleLeft = 726, kAddrLeft = 777;
constexpr int kVerdictTop = 108, kStoredTop = 126, kComputedTop = 144;

TLabel* PlaceLabel(TWinControl* parent, const std::string& name, int left, int top,
                   const std::string& caption) {
    auto* label = new TLabel(parent);
    label->SetName(name);
    label->SetBounds(left, top, 5, kFont);
    label->SetFontHeight(kFont);
    label->SetAutoSize(true);
    label->SetCaption(caption);
    label->SetFitWidth(kRight - left);
    return label;
}

// The check's form names as the list offers them, after the first, none.
std::vector<std::string> CheckFormNames() {
    std::vector<std::string> names;
    names.reserve(kChecksumForms.size() + 1);
    for (const TChecksumForm& form : kChecksumForms) {
        names.emplace_back(form.Name);
    }
    names.emplace_back(kCrcCheckForm);
    return names;
}

// The item of text in box, or 0 (none) when it offers no such item.
void SelectItem(TComboBox* box, const std::string& text) {
    int index = 0;
    for (int i = 1; i < box->Items().Count(); ++i) {
        if (box->Items().Get(i) == text) {
            index = i;
        }
    }
    box->SetItemIndex(index);
}

std::string ChosenItem(TComboBox* box) {
    const int index = box->ItemIndex();
    return index > 0 ? box->Items().Get(index) : std::string();
}

}  // namespace

void TFormKestrum::CreateCrcControls() {
    LabelCrcTitle = PlaceLabel(this, "LabelCrcTitle", kTitleLeft, kCrcTop + 5, msg::kCaptionCrc);
    CBoxCrc = new TComboBox(this, TComboBoxStyle::csDropDownList);
    CBoxCrc->SetName("CBoxCrc");
    CBoxCrc->SetBounds(kValueLeft, kCrcTop, kRight - kValueLeft, 23);
    CBoxCrc->SetFontHeight(kFont);
    CBoxCrc->Items().Add(msg::kNone);
    for (const TCrcCatalogueEntry& entry : CrcCatalogue()) {
        CBoxCrc->Items().Add(std::string(entry.Name));
    }
    CBoxCrc->SetItemIndex(0);
    // What a CRC is fed, where the pointer rests on the choice or its caption.
    LabelCrcTitle->SetHint(msg::kHelpCrcInput);
    CBoxCrc->SetHint(msg::kHelpCrcInput);
    LabelCrc = PlaceLabel(this, "LabelCrc", kValueLeft, kCrcValueTop, "");
    LabelCrc->SetSelectable(true);

    LabelCheckTitle =
        PlaceLabel(this, "LabelCheckTitle", kTitleLeft, kCheckTop + 5, msg::kCaptionCheck);
    CBoxCheckForm = new TComboBox(this, TComboBoxStyle::csDropDownList);
    CBoxCheckForm->SetName("CBoxCheckForm");
    CBoxCheckForm->SetBounds(kValueLeft, kCheckTop, kAddrTitleLeft - 6 - kValueLeft, 23);
    CBoxCheckForm->SetFontHeight(kFont);
    CBoxCheckForm->Items().Add(msg::kNone);
    for (const std::string& name : CheckFormNames()) {
        CBoxCheckForm->Items().Add(name);
    }
    CBoxCheckForm->SetItemIndex(0);
    LabelCheckAddrTitle = PlaceLabel(this, "LabelCheckAddrTitle", kAddrTitleLeft, kCheckTop + 5,
                                     msg::kCaptionCheckAddress);
    LabelCheckAddrTitle->SetFitWidth(kAddrLeft - 2 - kAddrTitleLeft);
    EditCheckAddr = new TEdit(this);
    EditCheckAddr->SetName("EditCheckAddr");
    EditCheckAddr->SetBounds(kAddrLeft, kCheckTop, kRight - kAddrLeft, 23);
    EditCheckAddr->SetFontHeight(kFont);
    EditCheckAddr->SetText("");

    LabelCheck = PlaceLabel(this, "LabelCheck", kValueLeft, kVerdictTop, "");
    LabelCheck->SetFontBold(true);
    LabelCheckStored = PlaceLabel(this, "LabelCheckStored", kValueLeft, kStoredTop, "");
    LabelCheckStored->SetSelectable(true);
    LabelCheckComputed = PlaceLabel(this, "LabelCheckComputed", kValueLeft, kComputedTop, "");
    LabelCheckComputed->SetSelectable(true);

    // After the design's controls and the reading's, in the order they are seen.
    CBoxCrc->SetTabOrder(11);
    CBoxCheckForm->SetTabOrder(12);
    EditCheckAddr->SetTabOrder(13);
}

void TFormKestrum::SetCrcInputs(const std::string& crcName, const std::string& checkForm,
                                const std::string& checkAddrText) {
    const TCrcCatalogueEntry* entry = crcName.empty() ? nullptr : FindCrc(crcName);
    SelectItem(CBoxCrc, entry != nullptr ? std::string(entry->Name) : std::string());
    SelectItem(CBoxCheckForm, checkForm);
    EditCheckAddr->SetText(checkAddrText);
}

void TFormKestrum::ReadCrcInputs(TWindowInputs& inputs) const {
    inputs.CrcName = ChosenItem(CBoxCrc);
    inputs.CheckForm = ChosenItem(CBoxCheckForm);
    inputs.CheckAddrText = EditCheckAddr->Text();
}

void TFormKestrum::ShowCrcResults() {
    const std::optional<TSumResult>& result = Core.Result();
    const bool crc = result && result->Crc;
    LabelCrc->SetCaption(crc ? FormatCrcValue(*result->Crc) : "");
    LabelCrc->SetAccessibleName(crc ? result->Crc->Name + ": " + LabelCrc->Caption()
                                    : std::string(msg::kCaptionCrc));
    const bool check = result && result->Check;
    if (!check) {
        LabelCheck->SetCaption("");
        LabelCheckStored->SetCaption("");
        LabelCheckComputed->SetCaption("");
        return;
    }
    const TSumCheck& verdict = *result->Check;
    LabelCheck->SetCaption(verdict.Matches ? msg::kCheckMatch : msg::kCheckMismatch);
    LabelCheck->SetFontColor(verdict.Matches ? clWindowText : clRed);
    LabelCheckStored->SetCaption(
        Text(TextId::kCheckStoredValue, {FormatStoredValue(verdict, verdict.Expected)}));
    LabelCheckComputed->SetCaption(
        Text(TextId::kCheckComputedValue, {FormatStoredValue(verdict, verdict.Computed)}));
}

void TFormKestrum::CrcInputChange() {
    RefreshPreview();
}

}  // namespace kestrum
