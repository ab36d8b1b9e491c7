// The window's construction, event wiring and commands (Sum, Browse, About).
#include "app/FormKestrum.h"

#include <optional>

#include "app/AppInfo.h"
#include "engine/Messages.h"
#include "engine/SumRun.h"
#include "engine/UnitReader.h"
#include "engine/Validation.h"

namespace kestrum {

TFormKestrum* FormKestrum = nullptr;

namespace {

// Shows the wait cursor over the window while a sum runs, restored on every path.
class TWaitCursor {
public:
    explicit TWaitCursor(TForm& form) : form_(form) { form_.SetCursor(TCursor::crHourGlass); }
    ~TWaitCursor() { form_.SetCursor(TCursor::crDefault); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TForm& form_;
};

}  // namespace

TFormKestrum::TFormKestrum() {
    CreateControls();
    // Wired after the design values are set, so that building the window
    // refreshes nothing.
    WireEvents();
}

TFormKestrum::~TFormKestrum() = default;

void TFormKestrum::WireEvents() {
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnHide = [this] { FormHide(); };
    OnDropFiles = [this](const std::vector<std::string>& names) { FormDropFiles(names); };
    HCBoxTgtFile->OnChange = [this] { HCBoxTgtFileChange(); };
    RGroupEndian->OnClick = [this] { RGroupEndianClick(); };
    RGroupUnit->OnClick = [this] { RGroupUnitClick(); };
    RGroupSign->OnClick = [this] { RGroupSignClick(); };
    EditBeginAddr->OnChange = [this] { EditBeginAddrChange(); };
    EditEndAddr->OnChange = [this] { EditEndAddrChange(); };
    ButtonBrowse->OnClick = [this] { ButtonBrowseClick(); };
    ButtonGo->OnClick = [this] { ButtonGoClick(); };
    ButtonAbout->OnClick = [this] { ButtonAboutClick(); };
}

void TFormKestrum::FormCreate() {
    SetCaption("");
    SetCaption(Caption() + AppName);
    Application->SetTitle(Caption());
    HCBoxTgtFile->LoadHistory();
}

void TFormKestrum::FormShow() {
    LoadSettings();
    ValidateInput();
    RefreshPreview();
    TellStoreNotices();
}

void TFormKestrum::FormHide() {
    SaveSettings();
    TellStoreNotices();
}

void TFormKestrum::HCBoxTgtFileChange() {
    RefreshPreview();
}
void TFormKestrum::RGroupEndianClick() {
    RefreshPreview();
}
void TFormKestrum::RGroupUnitClick() {
    RefreshPreview();
}
void TFormKestrum::RGroupSignClick() {
    RefreshPreview();
}
void TFormKestrum::EditBeginAddrChange() {
    RefreshPreview();
}
void TFormKestrum::EditEndAddrChange() {
    RefreshPreview();
}

void TFormKestrum::ButtonBrowseClick() {
    if (!OpenDialog->Execute()) {
        return;
    }
    HCBoxTgtFile->SetText(OpenDialog->FileName());
    AddToHistory();
    RefreshPreview();
}

// A dropped file is taken as if Browse had chosen it; the layer passes only
// local files, and the first of several is the one used.
void TFormKestrum::FormDropFiles(const std::vector<std::string>& fileNames) {
    if (fileNames.empty()) {
        return;
    }
    HCBoxTgtFile->SetText(fileNames.front());
    AddToHistory();
    RefreshPreview();
}

void TFormKestrum::ButtonGoClick() {
    std::string error;
    if (!ValidateInput(&error)) {
        ShowMessageBox(error, AppName, MB_ICONWARNING);
        return;
    }
    // The file outlives the warning box and the history update: it is closed
    // last on every path, also when storing the history throws.
    std::optional<TOpenFile> file;
    try {
        file.emplace(Param.TargetFileName);
        std::int64_t total = 0;
        {
            TWaitCursor wait(*this);
            total = SumRange(Param, file->Handle());
            file->RequireUnchanged();
        }
        LabelSumDec->SetCaption(FormatDecimal(total));
        LabelSumHex->SetCaption(FormatHex(total));
        ShowChecksums(total);
        AddToHistory();
    } catch (const ESumError& failure) {
        ShowMessageBox(failure.Message(), AppName, MB_ICONWARNING);
    }
}

void TFormKestrum::ButtonAboutClick() {
    ShowMessageBox(AppName + "    " + AppVersion + "\n\n" + "--- Kestrum ---\n\n" + AppNotice,
                   AppName + "のバージョン情報", MB_ICONINFORMATION);
}

int TFormKestrum::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
    return Application->MessageBox(text, caption.empty() ? Application->Title() : caption, flags);
}

bool TFormKestrum::ValidateInput(std::string* errorText) {
    TInputs inputs;
    inputs.UnitIndex = RGroupUnit->ItemIndex();
    inputs.FileText = HCBoxTgtFile->Text();
    inputs.EndianIndex = RGroupEndian->ItemIndex();
    inputs.SignIndex = RGroupSign->ItemIndex();
    inputs.BeginText = EditBeginAddr->Text();
    inputs.EndText = EditEndAddr->Text();
    return kestrum::ValidateInput(Param, inputs, errorText);
}

bool TFormKestrum::IsFileValid() const {
    return kestrum::IsFileValid(Param);
}

bool TFormKestrum::IsRangeValid() const {
    return kestrum::IsRangeValid(Param);
}

bool TFormKestrum::ReadUnit(THandle file, std::int64_t& value) const {
    return kestrum::ReadUnit(Param, file, value);
}

bool TFormKestrum::ReverseUnitBytes(std::uint8_t* buffer) const {
    return kestrum::ReverseUnitBytes(Param, buffer);
}

void TFormKestrum::SwapBytes(std::uint8_t& a, std::uint8_t& b) {
    kestrum::SwapBytes(a, b);
}

std::string TFormKestrum::FormatUnitHex(std::int64_t value) const {
    return kestrum::FormatUnitHex(value, Param.UnitSize);
}

}  // namespace kestrum
