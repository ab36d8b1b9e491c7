// The message loop's part of the layer: the one net at the edge of every
// window procedure, the keyboard handling, the end the system asks for and
// the message box's lines (Application.cpp).
#pragma once

#include <string>

#include "platform/Forms.h"
#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

// Runs the part of a window procedure that calls into the program, through
// the application's one exception net. Nothing thrown there may leave the
// procedure: the system would end the program or unwind through its own
// frames. A failure goes to the exception display and counts as handled.
template <class Body>
bool AtWindowEdge(Body&& body) noexcept {
    bool handled = true;
    Application->HandleEvent([&] { handled = body(); });
    return handled;
}

// Runs the message loop's keyboard handling (Tab, accelerators, Enter) for
// the form the message is for; true when the message was used up.
bool PreTranslate(MSG& msg);

// Log-off and shut-down: asks Application->Run to end.
void RequestTermination();

// The text of a message box with its lines broken as under every toolkit, for
// the message font and the owner's screen.
std::string BreakForMessageBox(const std::string& text, HWND owner);

}  // namespace kestrum::win32
