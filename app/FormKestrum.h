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
#include <utility>
#include <vector>

#include "components/HistoryComboBox.h"
#include "core/SumJob.h"
#include "core/WindowCore.h"
#include "engine/Param.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/File.h"
#include "platform/Forms.h"
#include "platform/Timer.h"
#include "texts/Texts.h"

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
    TLabel* LabelAddrLimit;  // for a file larger than the addresses reach
    TLabel* LabelCksumTitle;
    TLabel* LabelCksumBitsTitle;
    std::array<TLabel*, 3> LabelCksumBits;   // the caption row: 8, 16, 32 bits
    std::array<TLabel*, 3> LabelCksumKinds;  // sum, neg, not
    std::array<TLabel*, 9> LabelCksum;       // the values, in the order of kChecksumForms

    // Firmware images (FormKestrumImage.cpp): how the file is read and the
    // fill byte above the size rows, which then show what was found, and the
    // count of filled bytes beside the checksum title.
    TComboBox* CBoxReading;
    TLabel* LabelFillTitle;
    TEdit* EditFill;
    TLabel* LabelFilled;

    // The CRC and the check of a stored value (FormKestrumCrc.cpp), in a
    // column right of the design.
    TLabel* LabelCrcTitle;
    TComboBox* CBoxCrc;
    TLabel* LabelCrc;
    TLabel* LabelCheckTitle;
    TComboBox* CBoxCheckForm;
    TLabel* LabelCheckAddrTitle;
    TEdit* EditCheckAddr;
    TLabel* LabelCheck;          // 一致 or 不一致
    TLabel* LabelCheckStored;    // the value stored in the file
    TLabel* LabelCheckComputed;  // the one the rest of the range gives

    // A sum that runs for longer than half a second shows its progress in
    // place of the totals (SumCommand.cpp).
    TProgressBar* ProgressBarSum;
    TTimer* TimerSum;

    // Event handlers, wired in the constructor.
    void FormCreate();
    void FormShow();
    void FormHide();
    void FormActivate();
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
    void CopyResults();    // Ctrl+Shift+C
    void TakeDataRange();  // Ctrl+Shift+R
    void TimerSumTimer();
    void CBoxReadingChange();
    void EditFillChange();
    void CrcInputChange();
    void LabelSumDecResize();

    // A file named on the command line (or dropped on the program's icon),
    // before the window is shown: it takes the stored file's place, as if
    // Browse had chosen it.
    void SetStartFile(const std::string& fileName) { StartFileName = fileName; }

    // True from the Sum command until its run has ended (for tests too).
    bool SumRunning() const { return Core.SumRunning(); }

    // How the Sum command starts the thread of its run; a test puts in one
    // that throws std::system_error, as a system without a thread to spare does.
    static inline std::thread (*&StartSumThread)(std::function<void()> work) = TSumJob::StartThread;

    // The parameters as the last validation left them (read-only, for tests).
    const TParam& Parameters() const { return Param; }

private:
    void CreateControls();       // FormKestrumLayout.cpp
    void CreateInfoControls();   // FormKestrumInfo.cpp
    void CreateImageControls();  // FormKestrumImage.cpp
    void CreateCrcControls();    // FormKestrumCrc.cpp
    // The CRC and check inputs: set from the store, read for the core, and
    // the result's CRC and verdict shown.
    void SetCrcInputs(const std::string& crcName, const std::string& checkForm,
                      const std::string& checkAddrText);
    void ReadCrcInputs(TWindowInputs& inputs) const;
    void ShowCrcResults();
    // Selects a reading by its settings index; one out of range selects auto.
    void SetReadingIndex(int index);
    // The rows right of the byte order: the file's size, or what its image holds.
    void ShowImageInfo(const TPreview& preview);
    void ShowFilled();
    void ShowImageFailure(const std::string& text);
    void ShowImageData(const TImageInfo& info);
    // The size rows' values right of their titles, the last address's too
    // unless an image's range takes its row.
    void PlaceSizeValues(bool withLastAddress);
    // The size and last address of a file of size bytes; a size below 0 clears them.
    void ShowFileSize(std::int64_t size);
    // The checksum forms of the total; nothing clears them.
    void ShowChecksums(std::optional<std::int64_t> total);
    void WireEvents();

    // The inputs as the controls hold them, for the core, the file by its full name.
    TWindowInputs ReadInputs() const;
    static std::string FullTypedName(const std::string& text);
    // What the core's events show (FormKestrum.cpp, Preview.cpp).
    void WireCore();
    void ShowPreview();
    void ShowTotal();

    // The Sum command's run as the window shows it (SumCommand.cpp). The
    // window stays as it is for half a second; a longer run disables the
    // inputs, turns ButtonGo into its stop button and shows its progress.
    void CreateRunControls();
    void SetSumTimer(int milliseconds);  // 0 stops it
    void ShowSumState();
    void ShowSumRunning();
    void RestoreAfterSum();

    // Fills Param from the controls; errorText, when given, gets the failure text.
    bool ValidateInput(std::string* errorText = nullptr);

    void RefreshPreview();  // Preview.cpp; never throws, never shows a message

    void LoadSettings();  // Settings.cpp; both swallow every failure
    void SaveSettings();
    // Shows what the settings store has to tell in a warning box, each kind
    // once in the window's life.
    void TellStoreNotices();
    // HCBoxTgtFile->AddHistory(), then what the store has to tell.
    void AddToHistory();

    // An empty caption stands for the application title.
    int ShowMessageBox(const std::string& text, const std::string& caption, int flags);

    // The window's behaviour; it owns the parameters of the sum.
    TWindowCore Core;
    const TParam& Param = Core.Param();

    // What showing a running sum changed, to be put back when it ends.
    struct TSumLook {
        std::vector<std::pair<TControl*, bool>> enabledBefore;
        // An input that had the focus. No initialiser of its own: clang then
        // could not tell from within the class that the optional can make one;
        // SumLook.emplace() value-initialises it to null.
        TControl* focusedBefore;
        std::string goCaption;
    };
    std::optional<TSumLook> SumLook;  // while the run shows
    std::string StartFileName;        // SetStartFile
    // The file field as the settings gave it: saved as it was while the field
    // still shows it, as a relative name of an earlier version cannot be
    // resolved safely.
    std::optional<std::string> LoadedFileText;
};

// The program's one window, as Application->CreateForm sets it.
extern TFormKestrum* FormKestrum;

}  // namespace kestrum
