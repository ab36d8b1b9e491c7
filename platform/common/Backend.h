// The functions a window backend (platform/qt/, platform/win32/) provides to
// the code that all backends share (this folder). The shared code holds the
// rules of the contract; these functions are the toolkit's part of them.
//
// Besides these, a window backend defines the members that the contract
// headers mark as "the backend's part", class by class (platform/Controls.h,
// Forms.h, Timer.h), with its TControl::Peer, TTimer::Peer and TForm::State,
// builds the library kestrum_ui from its own sources and the objects of
// kestrum_ui_common, and gives tests/support/<backend>/ToolkitSetup.cpp.
// Shared.h holds the toolkit-free helpers the backend calls.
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
