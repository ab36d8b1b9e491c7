// The program's name, version and ownership notice, shown in the title bar and
// the About box.
#pragma once

#include <string>

namespace kestrum {

inline const std::string AppName = "Kestrum";
inline const std::string AppVersion = "Ver 1.31 RR";
inline const std::string AppNotice = "Copyright (C) 2026 the Kestrum developers. Free to use.";

}  // namespace kestrum
