// Qt tests run on the offscreen platform, so they need no display.
#include "tests/support/ToolkitSetup.h"

#include <stdlib.h>

namespace kestrum::test {

void PrepareToolkit() {
    // CTest sets it too; this also covers listing the tests and a run by hand.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

}  // namespace kestrum::test
