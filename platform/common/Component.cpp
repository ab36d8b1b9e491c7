// TComponent: the owner keeps its components and destroys them, last created first.
#include <algorithm>

#include "platform/Controls.h"

namespace kestrum {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) {
        owner_->owned_.emplace_back(this);
    }
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        // Deleted directly rather than by the owner: leave the owner's list.
        auto& list = owner_->owned_;
        auto it =
            std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            static_cast<void>(it->release());  // this object: being destroyed already
            list.erase(it);
        }
    }
}

void TComponent::SetName(const std::string& name) {
    name_ = name;
}

void TComponent::DestroyComponents() {
    while (!owned_.empty()) {
        std::unique_ptr<TComponent> last = std::move(owned_.back());
        owned_.pop_back();
        last.reset();
    }
}

}  // namespace kestrum
