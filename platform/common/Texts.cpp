// Text rules shared by the backends.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/common/Shared.h"

namespace kestrum {

// "&" is ASCII, so working on the bytes of UTF-8 text is safe.
std::string WithoutAccelerator(const std::string& caption) {
    std::string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

void CheckListIndex(int index, int limit) {
    if (index < 0 || index >= limit) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
}

std::string_view ValueText(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string ProgramName(const char* path) {
    std::string_view name = path ? path : "";
    // Windows gives the whole path with either separator, and the extension.
    if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    constexpr std::string_view kExe = ".exe";
    if (name.size() > kExe.size()) {
        std::string tail(name.substr(name.size() - kExe.size()));
        for (char& c : tail) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (tail == kExe) {
            name.remove_suffix(kExe.size());
        }
    }
    return std::string(name);
}

}  // namespace kestrum
