// The component needs the toolkit set up, as the program's entry function does.
#include <gtest/gtest.h>

#include "platform/Forms.h"

int main(int argc, char** argv) {
    kestrum::Application->Initialize(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
