// The catalogue: both forms of every text, the program's own Japanese wording,
// the values put into texts, and the change of language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "texts/Texts.h"

namespace kestrum {
namespace {

// The "{1}" ... "{9}" that a text holds.
std::multiset<std::string> Slots(std::string_view text) {
    std::multiset<std::string> slots;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            slots.insert(std::string(text.substr(i, 3)));
        }
    }
    return slots;
}

bool HasJapanese(std::string_view text) {
    // Hiragana, katakana, kanji and full-width forms are all three-byte UTF-8
    // sequences led by E3 to E9 or EF.
    for (unsigned char c : text) {
        if ((c >= 0xE3 && c <= 0xE9) || c == 0xEF) {
            return true;
        }
    }
    return false;
}

class TextsTest : public ::testing::Test {
protected:
    void TearDown() override { SetTextLanguage(Language::Japanese); }
};

TEST_F(TextsTest, EveryTextHasBothFormsWithTheSameValues) {
    for (int i = 0; i < kTextCount; ++i) {
        const auto id = static_cast<TextId>(i);
        const std::string japanese = Text(id, Language::Japanese);
        const std::string english = Text(id, Language::English);
        SCOPED_TRACE(TextName(id));
        EXPECT_FALSE(japanese.empty());
        EXPECT_FALSE(english.empty());
        EXPECT_FALSE(HasJapanese(english)) << english;
        EXPECT_EQ(Slots(japanese), Slots(english));
        // An accelerator in one form is one in the other.
        EXPECT_EQ(japanese.find('&') == std::string::npos, english.find('&') == std::string::npos);
    }
}

// The texts the program has always shown, word for word, for a Japanese user
// and in the C locale.
TEST_F(TextsTest, JapaneseTextsAreTheProgramsOwn) {
    const struct {
        TextId id;
        const char* japanese;
    } cases[] = {
        {TextId::kBadFile, "正しいファイルを指定して下さい。"},
        {TextId::kBadAddressText, "有効な開始・終了アドレスを16進数で入力して下さい。"},
        {TextId::kCannotOpen, "指定されたファイルを開けませんでした。"},
        {TextId::kBadBegin, "開始アドレスが不正です。"},
        {TextId::kBadEnd, "終了アドレスが不正です。"},
        {TextId::kCaptionFile, "ファイル："},
        {TextId::kCaptionEndian, "エンディアン"},
        {TextId::kItemBig, "Big （正順）"},
        {TextId::kItemLittle, "Little （逆順）"},
        {TextId::kCaptionUnit, "ユニット"},
        {TextId::kItemUnit1, "1 バイト"},
        {TextId::kItemUnit2, "2 バイト"},
        {TextId::kItemUnit4, "4 バイト"},
        {TextId::kCaptionSign, "符号"},
        {TextId::kItemUnsigned, "無し"},
        {TextId::kItemSigned, "付き"},
        {TextId::kCaptionBegin, "開始アドレス："},
        {TextId::kCaptionEnd, "終了アドレス："},
        {TextId::kButtonSum, "&S・合計計算"},
        {TextId::kButtonBrowse, "&R・参照"},
        {TextId::kButtonAbout, "&A・About"},
        {TextId::kAboutCaption, "{1}のバージョン情報"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Text(c.id, Language::Japanese), c.japanese) << TextName(c.id);
    }
}

TEST_F(TextsTest, ValuesGoWhereTheirNumberSays) {
    const struct {
        const char* pattern;
        std::initializer_list<std::string_view> values;
        const char* expected;
    } cases[] = {
        {"{1} 行目と {2} 行目", {"5", "9"}, "5 行目と 9 行目"},
        {"lines {2} after {1}", {"5", "9"}, "lines 9 after 5"},
        {"{1}{1}", {"ab"}, "abab"},
        {"a value's braces stay: {1}", {"{2}"}, "a value's braces stay: {2}"},
        {"no such value {3}, {0}, {x}, {", {"1"}, "no such value {3}, {0}, {x}, {"},
        {"{1}", {""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillIn(c.pattern, c.values), c.expected) << c.pattern;
    }
}

TEST_F(TextsTest, TheLanguageChangesEveryWayOfReadingATextAtOnce) {
    SetTextLanguage(Language::English);
    EXPECT_EQ(TextLanguage(), Language::English);
    EXPECT_STREQ(msg::kBadFile, "Specify a valid file.");
    EXPECT_STREQ(Text(TextId::kBadFile), "Specify a valid file.");
    EXPECT_EQ(Text(TextId::kBadRecordLine, {"12"}), "The record on line 12 is not valid.");
    SetTextLanguage(Language::Japanese);
    EXPECT_STREQ(msg::kBadFile, "正しいファイルを指定して下さい。");
    EXPECT_EQ(Text(TextId::kBadRecordLine, {"12"}), "12 行目のレコードが正しくありません。");
}

}  // namespace
}  // namespace kestrum
