#include "platform/Language.h"

#include <windows.h>

#include "platform/win32/UiLanguage.h"

namespace kestrum {

Language LanguageOfUiLanguage(std::uint16_t langId) {
    return PRIMARYLANGID(langId) == LANG_JAPANESE ? Language::Japanese : Language::English;
}

// The language of the menus and dialogs that the user chose (Wine takes it
// from the locale it runs in).
Language UserLanguage() {
    return LanguageOfUiLanguage(::GetUserDefaultUILanguage());
}

}  // namespace kestrum
