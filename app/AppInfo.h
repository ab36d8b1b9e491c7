// The program's name, version and ownership notice, shown in the title bar and
// the About box.
#pragma once

#include <string>

#include "KestrumVersion.h"

namespace kestrum {

inline const std::string AppName = "Kestrum";
inline const std::string AppVersion = "Ver " KESTRUM_VERSION " RR";
inline const std::string AppNotice = "Copyright (C) 2026 the Kestrum developers. MIT License.";
// The installed desktop entry (data/org.kestrum.Kestrum.desktop) without ".desktop".
inline const std::string DesktopEntryId = "org.kestrum.Kestrum";
// The class of the window on X11, the entry's StartupWMClass.
inline const std::string WindowClass = "kestrum";

}  // namespace kestrum
