// A timer of the platform layer: a component without a window that fires on the
// user-interface thread at a fixed interval.
#pragma once

#include <memory>

#include "platform/Controls.h"

namespace kestrum {

// Fires OnTimer every Interval milliseconds while it is enabled, from the
// message loop (never while a handler runs). Unlike the classic library's
// timer it starts disabled.
class TTimer : public TComponent {
public:
    // ---- the backend's part
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    // ---- platform/common's part
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);  // at least 1; an enabled timer counts anew
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);  // enabling counts the interval from now
    TNotifyEvent OnTimer;

    // What the backend keeps for the timer; only the backend defines it.
    struct Peer;

private:
    void Restart();  // the backend's: stops, and starts again when enabled
    std::unique_ptr<Peer> peer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

}  // namespace kestrum
