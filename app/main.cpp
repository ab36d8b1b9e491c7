// The entry function: answer the command line, set up the application, create
// the window, run until it closes, end at once.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/AppInfo.h"
#include "app/FormKestrum.h"
#include "app/StartArguments.h"
#include "platform/Console.h"
#include "platform/File.h"
#include "platform/Forms.h"

namespace {

constexpr int kExitUsage = 2;

// Standard output, or, for a window program started with none (from the
// Windows desktop), a message box.
int Answer(int& argc, char** argv, const std::string& text) {
    using namespace kestrum;
    if (!WriteStandardOutput(text)) {
        Application->Initialize(argc, argv);
        Application->MessageBox(text, AppName, MB_ICONINFORMATION);
    }
    return 0;
}

// Everything the program keeps was saved when its window was hidden. What is
// left is the toolkit's teardown at exit (its bus connections and threads),
// which on a desktop session can hold the process for a second or more after
// the window has gone: the process ends here instead.
[[noreturn]] void EndNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kestrum;
    const TStartArguments start = ParseStartArguments(ProgramArguments(argc, argv));
    switch (start.Action) {
        case TStartArguments::EAction::Help:
            return Answer(argc, argv, StartUsage());
        case TStartArguments::EAction::Version:
            return Answer(argc, argv, StartVersionLine());
        case TStartArguments::EAction::UsageError:
            WriteStandardError("kestrum: " + start.Problem + "\n" + StartUsage());
            return kExitUsage;
        case TStartArguments::EAction::Open:
            break;
    }
    // The toolkit sees the program's name only: a file name must never be
    // taken for one of its options.
    int toolkitArgc = argc > 0 ? 1 : 0;
    try {
        Application->Initialize(toolkitArgc, argv);
        Application->SetDesktopEntry(DesktopEntryId, WindowClass);
        Application->CreateForm(FormKestrum);
        if (!start.FileName.empty()) {
            FormKestrum->SetStartFile(FullFileName(start.FileName));
        }
        Application->Run();
    } catch (const std::exception& failure) {
        Application->ShowException(failure);
    }
    EndNow(0);
}
