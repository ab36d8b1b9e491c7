// The language that the user's display language on Windows chooses.
#include <gtest/gtest.h>

#include "platform/win32/UiLanguage.h"

namespace kestrum {
namespace {

TEST(UiLanguageTest, OnlyAJapaneseDisplayLanguageGivesJapanese) {
    const struct {
        std::uint16_t langId;
        Language expected;
    } cases[] = {
        {0x0411, Language::Japanese},  // ja-JP
        {0x0011, Language::Japanese},  // ja, no country
        {0x0409, Language::English},   // en-US
        {0x0809, Language::English},   // en-GB
        {0x0407, Language::English},   // de-DE
        {0x0804, Language::English},   // zh-CN
        {0x0000, Language::English},   // neutral
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageOfUiLanguage(c.langId), c.expected) << std::hex << c.langId;
    }
}

}  // namespace
}  // namespace kestrum
