// A recorder in place of the message box, for tests of the window classes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Forms.h"

namespace kestrum::test {

struct ShownBox {
    std::string text;
    std::string caption;
    int flags;
};

// Records every message box while it lives, then puts back the failing hook.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        Application->SetMessageBoxHook(
            [this](const std::string& text, const std::string& caption, int flags) {
                boxes.push_back({text, caption, flags});
                return IDOK;
            });
    }
    ~MessageBoxRecorder() {
        Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
            ADD_FAILURE() << "unexpected message box: " << text;
            return IDOK;
        });
    }
    std::vector<ShownBox> boxes;
};

}  // namespace kestrum::test
