// The main window: the file field, the reading options, the address range, the
// Sum, Browse and About commands, the live preview and the stored inputs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "components/HistoryComboBox.h"
#include "engine/Param.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/File.h"
#include "platform/Forms.h"
#include "platform/Timer.h"

namespace kestrum {

class TFormKestrum : public TForm {
public:
    TFormKestrum();
    ~TFormKestrum() override;

    // The twenty components, owned by the form through their parent.
    THistoryComboBox* HCBoxTgtFile;
    TLabel* LabelFName;
    TRadioGroup* RGroupEndian;
    TRadioGroup* RGroupUnit;
    TLabel* LabelBeginAddr;
    TEdit* EditBeginAddr;
    TLabel* LabelEndAddr;
    TEdit* EditEndAddr;
    TLabel* LabelBeginData;
    TLabel* LabelEndData;
    TButton* ButtonGo;
    TBevel* Bevel1;
    TButton* ButtonBrowse;
    TOpenDialog* OpenDialog;
    TLabel* Label6;
    TLabel* LabelSumDec;
    TLabel* Label7;
    TLabel* LabelSumHex;
    TButton* ButtonAbout;
    TRadioGroup* RGroupSign;

    // Beside the design (FormKestrumInfo.cpp): the file's size and last
    // address right of the byte order, and the checksum forms of the total
    // right of the addresses.
    TLabel* LabelSizeTitle;
    TLabel* LabelFileSize;
    TLabel* LabelLastAddrTitle;
    TLabel* LabelLastAddr;
    TLabel* LabelCksumTitle;
    TLabel* LabelCksumBitsTitle;
    std::array<TLabel*, 3> LabelCksumBits;   // the caption row: 8, 16, 32 bits
    std::array<TLabel*, 3> LabelCksumKinds;  // sum, neg, not
    std::array<TLabel*, 9> LabelCksum;       // the values, in the order of kChecksumForms

    // A sum that runs for longer than half a second shows its progress in
    // place of the totals (SumCommand.cpp).
    TProgressBar* ProgressBarSum;
    TTimer* TimerSum;

    // Event handlers, wired in the constructor.
    void FormCreate();
    void FormShow();
    void FormHide();
    void HCBoxTgtFileChange();
    void RGroupEndianClick();
    void RGroupUnitClick();
    void RGroupSignClick();
    void EditBeginAddrChange();
    void EditEndAddrChange();
    void ButtonBrowseClick();
    void ButtonGoClick();
    void ButtonAboutClick();
    void FormDropFiles(const std::vector<std::string>& fileNames);
    void TimerSumTimer();

    // True from the Sum command until its run has ended (for tests too).
    bool SumRunning() const { return Running != nullptr; }

    // How the Sum command starts the thread of its run; a test puts in one
    // that throws std::system_error, as a system without a thread to spare does.
    static std::thread (*StartSumThread)(std::function<void()> work);

    // The parameters as the last validation left them (read-only, for tests).
    const TParam& Parameters() const { return Param; }

private:
    void CreateControls();      // FormKestrumLayout.cpp
    void CreateInfoControls();  // FormKestrumInfo.cpp
    // The size and last address of a file of size bytes; a size below 0 clears them.
    void ShowFileSize(std::int64_t size);
    // The checksum forms of the total; nothing clears them.
    void ShowChecksums(std::optional<std::int64_t> total);
    void WireEvents();

    // The Sum command's run on a thread of its own (SumCommand.cpp). The
    // window stays as it is for half a second; a longer run disables the
    // inputs, turns ButtonGo into its stop button and shows its progress.
    struct TRunningSum;
    void CreateRunControls();
    void StartSum();  // throws ESumError: the file cannot be opened, no thread to be had
    void ShowSumRunning();
    void FinishSum(int id);  // the run has ended: its outcome, then the file closes
    void AbandonSum();       // cancels a run and waits for it (the window closes)
    void RestoreAfterSum(TRunningSum& run);

    // Fills Param from the controls; errorText, when given, gets the failure text.
    bool ValidateInput(std::string* errorText = nullptr);
    bool IsFileValid() const;
    bool IsRangeValid() const;
    bool ReadUnit(THandle file, std::int64_t& value) const;
    bool ReverseUnitBytes(std::uint8_t* buffer) const;
    static void SwapBytes(std::uint8_t& a, std::uint8_t& b);

    void RefreshPreview();  // Preview.cpp; never throws, never shows a message
    std::string FormatUnitHex(std::int64_t value) const;

    void LoadSettings();  // Settings.cpp; both swallow every failure
    void SaveSettings();
    // Settings.cpp: shows what the settings store has to tell in a warning
    // box, each kind once in the window's life. With toldElsewhere, a failure
    // to save is being told by the exception that is on its way.
    void TellStoreNotices(bool toldElsewhere = false);
    // HCBoxTgtFile->AddHistory(), then what the store has to tell.
    void AddToHistory();

    // An empty caption stands for the application title.
    int ShowMessageBox(const std::string& text, const std::string& caption, int flags);

    TParam Param;
    std::unique_ptr<TRunningSum> Running;
    int LastRunId = 0;
    // The store's notices already shown, by kind.
    bool ToldSetAside = false;
    bool ToldCannotSave = false;
};

// The program's one window, as Application->CreateForm sets it.
extern TFormKestrum* FormKestrum;

}  // namespace kestrum
