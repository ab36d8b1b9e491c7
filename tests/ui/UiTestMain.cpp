// The application object is set up once, as the program does; every message
// box is replaced, so no test can block on a modal window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Forms.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest sets it too; this also covers listing the tests and a run by hand.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kestrum::Application->Initialize(argc, argv);
    kestrum::Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return kestrum::IDOK;
    });
    return RUN_ALL_TESTS();
}
