// The system's clipboard, for text the program puts there itself.
#pragma once

#include <string>

namespace kestrum {

// Replaces what the clipboard holds with UTF-8 text whose lines end in "\n"
// (on Windows they go there as CR LF, as other programs paste them). Does
// nothing when the clipboard cannot be had.
void SetClipboardText(const std::string& text);

}  // namespace kestrum
