// The window's construction, event wiring and commands (Sum, Browse, About).
#include "app/FormKestrum.h"

#include "app/AppInfo.h"
#include "engine/SumResult.h"
#include "platform/Clipboard.h"
#include "platform/File.h"

namespace kestrum {

TFormKestrum* FormKestrum = nullptr;

// A name typed without a folder means the folder the program was started in,
// which it never leaves (its file dialogs do not change it): made full, it
// names the same file once stored and read back from elsewhere. A blank field
// names no file and stays as it is.
std::string TFormKestrum::FullTypedName(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos ? text : FullFileName(text);
}

TFormKestrum::TFormKestrum()
    : Core(TWindowHost{[this](std::function<void()> callback) { Post(std::move(callback)); },
                       [this](int milliseconds) { SetSumTimer(milliseconds); }}) {
    CreateControls();
    CreateRunControls();
    // Wired after the design values are set, so that building the window
    // refreshes nothing.
    WireEvents();
    WireCore();
}

TFormKestrum::~TFormKestrum() {
    Core.AbandonSum();
    LabelSumDec->OnResize = nullptr;  // "Hex:" may go first
}

void TFormKestrum::WireEvents() {
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnHide = [this] { FormHide(); };
    OnActivate = [this] { FormActivate(); };
    AddShortcut('C', true, [this] { CopyResults(); });
    AddShortcut('R', true, [this] { TakeDataRange(); });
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
    TimerSum->OnTimer = [this] { TimerSumTimer(); };
    CBoxReading->OnChange = [this] { CBoxReadingChange(); };
    EditFill->OnChange = [this] { EditFillChange(); };
    CBoxCrc->OnChange = [this] { CrcInputChange(); };
    CBoxCheckForm->OnChange = [this] { CrcInputChange(); };
    EditCheckAddr->OnChange = [this] { CrcInputChange(); };
    LabelSumDec->OnResize = [this] { LabelSumDecResize(); };
}

void TFormKestrum::WireCore() {
    Core.OnPreviewChanged = [this] { ShowPreview(); };
    Core.OnTotalChanged = [this] { ShowTotal(); };
    Core.OnSumStateChanged = [this] { ShowSumState(); };
    Core.OnProgressChanged = [this] { ProgressBarSum->SetPosition(Core.Progress()); };
    Core.OnWarning = [this](const std::string& text) {
        ShowMessageBox(text, AppName, MB_ICONWARNING);
    };
    Core.OnAddHistory = [this] { HCBoxTgtFile->AddHistory(); };
}

TWindowInputs TFormKestrum::ReadInputs() const {
    TWindowInputs inputs;
    inputs.UnitIndex = RGroupUnit->ItemIndex();
    // The core always sees the full name, so that the field taking it on (at
    // the Sum command) changes nothing it keeps about the file.
    inputs.FileText = FullTypedName(HCBoxTgtFile->Text());
    inputs.EndianIndex = RGroupEndian->ItemIndex();
    inputs.SignIndex = RGroupSign->ItemIndex();
    inputs.ReadingIndex = CBoxReading->ItemIndex();
    inputs.FillText = EditFill->Text();
    inputs.BeginText = EditBeginAddr->Text();
    inputs.EndText = EditEndAddr->Text();
    ReadCrcInputs(inputs);
    return inputs;
}

void TFormKestrum::FormCreate() {
    SetCaption("");
    SetCaption(Caption() + AppName);
    Application->SetTitle(Caption());
    HCBoxTgtFile->LoadHistory();
}

void TFormKestrum::FormShow() {
    LoadSettings();
    if (!StartFileName.empty()) {
        HCBoxTgtFile->SetText(StartFileName);
        AddToHistory();
    }
    ValidateInput();
    RefreshPreview();
    TellStoreNotices();
}

void TFormKestrum::FormHide() {
    // Closing the window stops a running sum at once; the inputs are saved as usual.
    Core.AbandonSum();
    SaveSettings();
    TellStoreNotices();
}

// Back from another program: a file that changed meanwhile is shown anew (its
// size, preview and marks), which clears the results as any change does; an
// unchanged one keeps them, so that a total can be pasted elsewhere and looked
// at again.
void TFormKestrum::FormActivate() {
    if (!Core.SumRunning() && Core.FileChangedSincePreview(ReadInputs())) {
        RefreshPreview();
    }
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
    if (fileNames.empty() || Core.SumRunning()) {
        return;
    }
    HCBoxTgtFile->SetText(fileNames.front());
    AddToHistory();
    RefreshPreview();
}

// Also the stop button while a sum runs.
// A typed name is shown by its full name from the sum on, as the history and
// the settings keep it.
void TFormKestrum::ButtonGoClick() {
    if (!Core.SumRunning()) {
        const std::string full = FullTypedName(HCBoxTgtFile->Text());
        if (full != HCBoxTgtFile->Text()) {
            HCBoxTgtFile->SetText(full);
        }
    }
    Core.Sum(ReadInputs());
}

// Ctrl+Shift+C copies the results from the keyboard: the totals take no place
// in the tab order, and Ctrl+C alone belongs to the field with the focus. What
// was summed comes first, so that two pasted results can be told apart; an
// image's filled bytes, the CRC and the check go with them, as the window
// shows them.
void TFormKestrum::CopyResults() {
    if (const std::optional<TSumResult>& result = Core.Result()) {
        SetClipboardText(FormatContextLines(Core.ResultContext()) +
                         FormatResultLines(*result, true));
    }
}

void TFormKestrum::ButtonAboutClick() {
    ShowMessageBox(AppName + "    " + AppVersion + "\n\n" + "--- Kestrum ---\n\n" + AppNotice,
                   Text(TextId::kAboutCaption, {AppName}), MB_ICONINFORMATION);
}

int TFormKestrum::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
    return Application->MessageBox(text, caption.empty() ? Application->Title() : caption, flags);
}

bool TFormKestrum::ValidateInput(std::string* errorText) {
    return Core.ValidateInput(ReadInputs(), errorText);
}

}  // namespace kestrum
