// The main of every test that needs the window classes: the backend is
// prepared for tests (support/<backend>/), the application object is set up
// once, as the program does, and every message box is replaced, so no test can
// block on a modal window. Tests that expect a box install their own hook.
#include <gtest/gtest.h>

#include <string>

#include "platform/Forms.h"
#include "tests/support/ToolkitSetup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kestrum::test::PrepareToolkit();
    static int toolkitArgc = argc;  // the toolkit keeps a reference to it
    kestrum::Application->Initialize(toolkitArgc, argv);
    kestrum::Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return kestrum::IDOK;
    });
    return RUN_ALL_TESTS();
}
