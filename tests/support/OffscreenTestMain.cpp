// The main of every test that needs the toolkit: the application object is set
// up once, as the program does, on Qt's offscreen platform, and every message
// box is replaced, so no test can block on a modal window. Tests that expect a
// box install their own hook.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/Forms.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest sets it too; this also covers listing the tests and a run by hand.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int toolkitArgc = argc;  // the toolkit keeps a reference to it
    kestrum::Application->Initialize(toolkitArgc, argv);
    kestrum::Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return kestrum::IDOK;
    });
    return RUN_ALL_TESTS();
}
