// What the user does with the keyboard, sent to a control as its toolkit
// delivers it, for the tests that see the controls through the contract only;
// each backend's folder under tests/support/ defines it.
#pragma once

#include <string>

#include "platform/Controls.h"

namespace kestrum::test {

enum class TKey { Up, Down };

// The characters of text, typed one after the other into the control.
void TypeInto(TControl& control, const std::string& text);
void PressKey(TControl& control, TKey key);

}  // namespace kestrum::test
