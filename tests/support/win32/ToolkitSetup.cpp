// Win32 tests need nothing prepared: under Wine the caller provides the display.
#include "tests/support/ToolkitSetup.h"

namespace kestrum::test {

void PrepareToolkit() {}

}  // namespace kestrum::test
