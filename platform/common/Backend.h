// What a window backend (platform/qt/, platform/win32/) provides to the code
// that all backends share (this folder). The shared code holds the rules of the
// contract; these functions are the toolkit's part of them.
//
// Besides these, a window backend builds the library kestrum_ui from its own
// sources and the objects of kestrum_ui_common, and defines:
//   - TControl::Peer, the constructor and destructor of TControl, FromNative,
//     SetName, SetBounds, Left/Top/Width/Height, SetTabOrder, SetFontColor,
//     SetFontBold, Enabled/SetEnabled, Visible/SetVisible, Focused/SetFocus;
//   - the constructors and the toolkit-bound members of TLabel (Caption,
//     SetCaption, SetSelectable, FitToText), TEdit, TButton (Caption,
//     SetCaption, SetDefault, SetCancel, Click), TProgressBar (constructor,
//     Show), TTimer (Peer, constructor, destructor, Restart), TBevel,
//     TRadioGroup (Caption, SetCaption, SetItems, SetItemIndex, Arrange: place
//     item i at RadioCell), TComboBox
//     with its TStrings, and TForm (all but Close and FireCreate; Post and
//     SetInputBlocked included);
//   - TApplication::SetDesktopEntry;
//   - tests/support/<backend>/ToolkitSetup.cpp for the tests of every backend.
// Shared.h holds the toolkit-free helpers the backend calls (Fire for every
// event, DeliverDroppedFiles, InTabOrder, WithoutAccelerator, CheckListIndex).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kestrum {

class TForm;

namespace backend {

// Sets the toolkit up for Application->Initialize. Where no window can be
// shown at all, ends the program with a one-line message.
void InitializeToolkit(int& argc, char** argv);

// Runs the toolkit's message loop until QuitMessageLoop is called.
void RunMessageLoop();
void QuitMessageLoop();
// Runs the pending events once.
void ProcessPendingMessages();

// Held while Application->Run runs: the platform's requests to end the program
// reach onRequest in the message loop for as long as the watch lives.
class TerminationWatch {
public:
    virtual ~TerminationWatch() = default;
};
std::unique_ptr<TerminationWatch> WatchTerminationRequests(std::function<void()> onRequest);

// The real modal message box, over owner's window (null: no owner); returns the
// button pressed.
int ShowMessageBox(const std::string& text, const std::string& caption, int flags, TForm* owner);

// The real open-file dialog, starting at fileName; on true fileName holds the choice.
bool ExecuteOpenDialog(std::string& fileName);

}  // namespace backend
}  // namespace kestrum
