// The program's texts, each in Japanese and in English, read in the language
// chosen once at start from the user's settings (platform/Language.h). The
// catalogue itself is texts/Catalogue.inc; every text the window, the settings
// store and kestrum-sum show comes from it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Language.h"

namespace kestrum {

enum class TextId : int {
#define KESTRUM_TEXT(name, japanese, english) name,
#include "texts/Catalogue.inc"
#undef KESTRUM_TEXT
};

inline constexpr int kTextCount = 0
#define KESTRUM_TEXT(name, japanese, english) +1
#include "texts/Catalogue.inc"
#undef KESTRUM_TEXT
    ;

// The language the texts read in: the user's, taken the first time a text is
// read, unless SetTextLanguage chose one before.
Language TextLanguage();
// Every text reads in language from now on (tests show both; nothing else
// changes the language once the program runs). Not while other threads read
// texts.
void SetTextLanguage(Language language);

// A text in the language in use, or in the one given.
const char* Text(TextId id);
const char* Text(TextId id, Language language);
// The catalogue's name of a text ("kBadFile"), for the tests' messages.
const char* TextName(TextId id);

// A text with values put in: "{1}" in it is the first value, "{2}" the second,
// up to "{9}"; a value's own braces stay as they are. The one way texts are
// joined with values, so the word order can differ between the languages.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);
inline std::string Text(TextId id, std::initializer_list<std::string_view> values) {
    return FillIn(Text(id), values);
}

// Every text by its catalogue name, as the plain string it is in the
// language in use: msg::kBadFile. The names follow SetTextLanguage. Read them
// once main has begun, not from other static initialisers.
namespace msg {
#define KESTRUM_TEXT(name, japanese, english) extern const char* const& name;
#include "texts/Catalogue.inc"
#undef KESTRUM_TEXT
}  // namespace msg

}  // namespace kestrum
