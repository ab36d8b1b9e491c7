// The Tab key visits the controls of a window in the order of their TabOrder.
#include <algorithm>

#include "platform/common/Shared.h"

namespace kestrum {

std::vector<TControl*> InTabOrder(const std::vector<TControl*>& controls) {
    std::vector<TControl*> ordered;
    for (TControl* control : controls) {
        if (control && control->TabOrder() >= 0) {
            ordered.push_back(control);
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    return ordered;
}

}  // namespace kestrum
