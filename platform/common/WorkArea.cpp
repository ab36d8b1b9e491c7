// A window asked for at a fixed place is kept on the screen: at a large
// scaling, or on a small screen, that place can leave it partly off it.
#include <algorithm>

#include "platform/common/Shared.h"

namespace kestrum {

namespace {

// The start of a span of length size that lies within [areaStart, areaStart +
// areaSize), moved as little as possible; the start wins when it cannot fit.
int FitSpan(int start, int size, int areaStart, int areaSize) {
    const int latest = areaStart + areaSize - size;
    return std::max(areaStart, std::min(start, latest));
}

}  // namespace

ScreenRect FitIntoWorkArea(ScreenRect window, ScreenRect workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) {
        return window;  // the system told us nothing
    }
    window.left = FitSpan(window.left, window.width, workArea.left, workArea.width);
    window.top = FitSpan(window.top, window.height, workArea.top, workArea.height);
    return window;
}

}  // namespace kestrum
