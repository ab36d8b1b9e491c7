// The most-recently-used rule of a history list, on a plain list, so that it
// is tested without a combo box: the entries equal to the new one go, the new
// one goes on top, and the list keeps at most keep entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kestrum {

// A keep below 1 keeps no entries.
inline void PrependToHistory(std::vector<std::string>& entries, const std::string& text, int keep) {
    entries.erase(std::remove(entries.begin(), entries.end(), text), entries.end());
    entries.insert(entries.begin(), text);
    entries.resize(std::min(entries.size(), static_cast<std::size_t>(std::max(keep, 0))));
}

}  // namespace kestrum
