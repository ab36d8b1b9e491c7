// Where a long text breaks into lines and where "…" ends it, with a stand-in
// for a label's width: a number of characters.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/LineBreak.h"

namespace kestrum {
namespace {

auto AtMost(std::size_t characters) {
    return [characters](std::string_view text) {
        std::size_t count = 0;
        for (const char c : text) {
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        return count <= characters;
    };
}

TEST(LineBreak, BreaksAtAWholeCharacterAfterASpaceAndBeforeNoClosingMark) {
    const struct {
        const char* text;
        std::size_t width;
        const char* firstLine;
    } cases[] = {
        {"short", 10, "short"},
        {"abc def ghijk", 9, "abc def "},  // after the space
        {"a bcdefghijk", 9, "a bcdefgh"},  // a space too early is not taken
        {"ELF ファイルが途中で切れています。", 8, "ELF ファイル"},  // mid-word is fine in Japanese
        {"あいうえお。かき", 5, "あいうえ"},                        // "。" stays with its word
        {"あ。、かき", 1, "あ"},                                    // not stepped back to nothing
        {"あいう", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(c.text).substr(0, LineBreak(c.text, AtMost(c.width))), c.firstLine);
    }
}

TEST(LineBreak, EllipsizedKeepsWhatFitsBeforeTheMark) {
    EXPECT_EQ(Ellipsized("あいうえお", AtMost(5)), "あいうえお");
    EXPECT_EQ(Ellipsized("あいうえおか", AtMost(5)), "あいうえ…");
    EXPECT_EQ(Ellipsized("abc", AtMost(0)), "…");
}

}  // namespace
}  // namespace kestrum
