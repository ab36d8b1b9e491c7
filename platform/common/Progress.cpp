// The toolkit-free parts of the progress bar and the timer: the ranges they
// keep their values in.
#include <algorithm>

#include "platform/Timer.h"

namespace kestrum {

void TProgressBar::SetMax(int max) {
    max_ = std::max(1, max);
    position_ = std::min(position_, max_);
    Show();
}

void TProgressBar::SetPosition(int position) {
    position_ = std::clamp(position, 0, max_);
    Show();
}

void TTimer::SetInterval(int milliseconds) {
    interval_ = std::max(1, milliseconds);
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Restart();
}

}  // namespace kestrum
