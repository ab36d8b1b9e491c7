// TTimer over a thread timer: the message loop's DispatchMessage calls the
// timer procedure, which finds the TTimer by the timer's id.
#include <map>

#include "platform/Timer.h"
#include "platform/common/Shared.h"
#include "platform/win32/SystemHeader.h"

namespace kestrum {

struct TTimer::Peer {
    UINT_PTR id = 0;
};

namespace {

std::map<UINT_PTR, TTimer*>& Running() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    const auto it = Running().find(id);
    if (it != Running().end()) {
        Fire(it->second->OnTimer);
    }
}

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner), peer_(std::make_unique<Peer>()) {}

TTimer::~TTimer() {
    enabled_ = false;
    Restart();
}

void TTimer::Restart() {
    if (peer_->id != 0) {
        KillTimer(nullptr, peer_->id);
        Running().erase(peer_->id);
        peer_->id = 0;
    }
    if (enabled_) {
        peer_->id = SetTimer(nullptr, 0, static_cast<UINT>(interval_), TimerProc);
        if (peer_->id != 0) {
            Running()[peer_->id] = this;
        }
    }
}

}  // namespace kestrum
