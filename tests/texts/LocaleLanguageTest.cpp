// The language that the locale variables choose, as gettext reads them.
#include <gtest/gtest.h>

#include "platform/posix/LocaleLanguage.h"

namespace kestrum {
namespace {

TEST(LocaleLanguageTest, TheVariablesChooseAsGettextReadsThem) {
    constexpr Language ja = Language::Japanese, en = Language::English;
    const struct {
        TLocaleVariables variables;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        Language expected;
    } cases[] = {
        // The C locale is the program's own, whatever LANGUAGE says.
        {{"", "", "", ""}, ja},
        {{"", "", "", "C"}, ja},
        {{"", "", "", "C.UTF-8"}, ja},
        {{"", "", "", "POSIX"}, ja},
        {{"en", "", "", "C.UTF-8"}, ja},
        {{"en", "C", "", "en_US.UTF-8"}, ja},
        // Otherwise the locale's language, LC_ALL before LC_MESSAGES before LANG.
        {{"", "", "", "ja_JP.UTF-8"}, ja},
        {{"", "", "", "ja"}, ja},
        {{"", "", "", "ja_JP.eucJP@cjknarrow"}, ja},
        {{"", "", "", "en_US.UTF-8"}, en},
        {{"", "", "", "de_DE.UTF-8"}, en},
        {{"", "", "", "jam_JM"}, en},
        {{"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, ja},
        {{"", "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"}, en},
        {{"", "", "C", "en_US.UTF-8"}, ja},
        // A set LANGUAGE, under any other locale, decides: its first entry
        // that has texts, and English when none has.
        {{"ja", "", "", "en_US.UTF-8"}, ja},
        {{"en", "", "", "ja_JP.UTF-8"}, en},
        {{"de:fr:ja:en", "", "", "en_US.UTF-8"}, ja},
        {{"de_AT:en_GB", "", "", "ja_JP.UTF-8"}, en},
        {{"de", "", "", "ja_JP.UTF-8"}, en},
        {{"::ja", "", "", "de_DE.UTF-8"}, ja},
    };
    for (const auto& c : cases) {
        const TLocaleVariables& v = c.variables;
        EXPECT_EQ(LanguageOfLocale(v), c.expected)
            << "LANGUAGE=" << v.Language << " LC_ALL=" << v.LcAll << " LC_MESSAGES=" << v.LcMessages
            << " LANG=" << v.Lang;
    }
}

}  // namespace
}  // namespace kestrum
