// The language of the user's interface, as the system's settings give it.
#pragma once

namespace kestrum {

// The languages the program's texts are written in. Japanese is the program's
// own: its texts were written in it first, and it is the language of the C
// locale.
enum class Language { Japanese, English };

// The user's language as the system says it, read when called: on POSIX
// systems from the locale variables as gettext reads them, on Windows the
// user's display language. Any language that the program has no texts in
// gives English.
Language UserLanguage();

}  // namespace kestrum
