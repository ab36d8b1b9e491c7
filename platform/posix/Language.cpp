#include "platform/Language.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/LocaleLanguage.h"

namespace kestrum {

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// "ja_JP.UTF-8@mod" is the language "ja".
std::string_view LanguagePart(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsCLocale(std::string_view locale) {
    return locale.empty() || locale == "POSIX" || LanguagePart(locale) == "C";
}

}  // namespace

Language LanguageOfLocale(const TLocaleVariables& variables) {
    std::string_view locale = variables.LcAll;
    if (locale.empty()) {
        locale = variables.LcMessages;
    }
    if (locale.empty()) {
        locale = variables.Lang;
    }
    if (IsCLocale(locale)) {
        return Language::Japanese;
    }
    if (!variables.Language.empty()) {
        std::string_view list = variables.Language;
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string_view entry = LanguagePart(list.substr(0, colon));
            if (entry == "ja") {
                return Language::Japanese;
            }
            if (entry == "en") {
                return Language::English;
            }
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
        return Language::English;  // none of the list's languages has texts
    }
    return LanguagePart(locale) == "ja" ? Language::Japanese : Language::English;
}

Language UserLanguage() {
    return LanguageOfLocale(
        {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")});
}

}  // namespace kestrum
