// The entry function: set up the application, create the window, run until it closes.
#include <exception>

#include "app/AppInfo.h"
#include "app/FormKestrum.h"
#include "platform/Forms.h"

int main(int argc, char** argv) {
    using namespace kestrum;
    try {
        Application->Initialize(argc, argv);
        Application->SetDesktopEntry(DesktopEntryId, WindowClass);
        Application->CreateForm(FormKestrum);
        Application->Run();
    } catch (const std::exception& failure) {
        Application->ShowException(failure);
    }
    return 0;
}
