// How the user's display language on Windows chooses the program's language.
#pragma once

#include <cstdint>

#include "platform/Language.h"

namespace kestrum {

// A language identifier (LANGID) whose primary language is Japanese gives
// Japanese, every other one English.
Language LanguageOfUiLanguage(std::uint16_t langId);

}  // namespace kestrum
