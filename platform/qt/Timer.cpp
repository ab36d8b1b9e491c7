// TTimer over QTimer.
#include <QTimer>

#include "platform/Timer.h"
#include "platform/common/Shared.h"

namespace kestrum {

struct TTimer::Peer {
    QTimer timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), peer_(std::make_unique<Peer>()) {
    QObject::connect(&peer_->timer, &QTimer::timeout, [this] { Fire(OnTimer); });
}

TTimer::~TTimer() = default;

void TTimer::Restart() {
    peer_->timer.stop();
    if (enabled_) {
        peer_->timer.start(interval_);
    }
}

}  // namespace kestrum
