// What a window backend needs before its tests start; each backend's folder
// under tests/support/ defines it.
#pragma once

namespace kestrum::test {

// Runs before the application is initialised.
void PrepareToolkit();

}  // namespace kestrum::test
