// How the locale variables choose the language, apart from the environment
// they are read from.
#pragma once

#include <string_view>

#include "platform/Language.h"

namespace kestrum {

// The values of the variables, empty when unset (an empty value counts as
// unset, as it does for gettext).
struct TLocaleVariables {
    std::string_view Language;    // LANGUAGE: a priority list, "de:ja:en"
    std::string_view LcAll;       // LC_ALL
    std::string_view LcMessages;  // LC_MESSAGES
    std::string_view Lang;        // LANG
};

// The messages locale is the first set of LC_ALL, LC_MESSAGES and LANG. The C
// locale (unset, "C", "POSIX", "C.UTF-8") is the program's own, Japanese, and
// makes LANGUAGE count for nothing; any other locale lets a set LANGUAGE
// decide, its first entry in Japanese or English winning. Japanese is a
// language part "ja" ("ja", "ja_JP.UTF-8"); everything else is English.
Language LanguageOfLocale(const TLocaleVariables& variables);

}  // namespace kestrum
