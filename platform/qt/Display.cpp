// Whether the window can be shown at all, checked before Qt would abort.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

bool DisplayReachable() {
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) {
        return true;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) {
        return false;  // Qt would pick xcb or wayland
    }
    // A list of platforms to try ("xcb;offscreen") needs no display if any
    // entry does without one.
    std::string_view rest(platform);
    while (!rest.empty()) {
        auto end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        if (!entry.empty() && !entry.starts_with("xcb") && !entry.starts_with("wayland")) {
            return true;
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

}  // namespace kestrum
