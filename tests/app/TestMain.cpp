// Sets up the toolkit once for every window test (offscreen, set by ctest).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/Forms.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Also when the test list is read, outside the tests' environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int toolkitArgc = argc;
    kestrum::Application->Initialize(toolkitArgc, argv);
    // No test may ever wait on a real modal window.
    kestrum::Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return kestrum::IDOK;
    });
    return RUN_ALL_TESTS();
}
