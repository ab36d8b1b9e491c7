// Win32 tests need no preparation of the toolkit: under Wine the caller
// provides the display. What they need is to keep out of each other's way:
// the front window is one for every program on the display, so a test that
// brings a window to the front runs under the desktop lock (the CMake of the
// tests sets KESTRUM_TEST_DESKTOP_LOCK for it), and one that does so without
// the lock fails here, rather than now and then a test beside it.
#include "tests/support/ToolkitSetup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

namespace kestrum::test {

namespace {

HHOOK activationHook = nullptr;

LRESULT CALLBACK OnWindowEvent(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        ADD_FAILURE() << "a window came to the front in a test that runs beside others: "
                         "discover it with kestrum_discover_desktop_tests";
    }
    return CallNextHookEx(activationHook, code, wParam, lParam);
}

}  // namespace

void PrepareToolkit() {
    if (std::getenv("KESTRUM_TEST_DESKTOP_LOCK") == nullptr) {
        activationHook = SetWindowsHookExW(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId());
    }
}

}  // namespace kestrum::test
