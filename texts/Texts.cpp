/*
 * Builds one table of rows from the catalogue and keeps an array of pointers to the texts of the
 * language in use. Changing the language rewrites that array in place, so whatever refers to its
 * slots follows. FillIn works apart from this state, on the pattern it is given.
 */
#include "texts/Texts.h"

#include <array>

namespace kestrum {

namespace {

struct TRow {
    const char* name;
    const char* japanese;
    const char* english;
};

// Expands the same catalogue as TextId, in the same order, so an id's number is its row's index.
constexpr TRow kRows[] = {
#define KESTRUM_TEXT(name, japanese, english) {#name, japanese, english},
#include "texts/Catalogue.inc"
#undef KESTRUM_TEXT
};
static_assert(std::size(kRows) == static_cast<std::size_t>(kTextCount));

const char* Form(const TRow& row, Language language) {
    return language == Language::Japanese ? row.japanese : row.english;
}

// The texts in the language in use, one slot per text; msg:: names refer to
// the slots, so that they follow a change of the language.
struct TInUse {
    Language language;
    std::array<const char*, kTextCount> texts;

    explicit TInUse(Language chosen) { Set(chosen); }
    void Set(Language chosen) {
        language = chosen;
        for (int i = 0; i < kTextCount; ++i) {
            texts[static_cast<std::size_t>(i)] = Form(kRows[i], chosen);
        }
    }
};

TInUse& InUse() {
    static TInUse inUse(UserLanguage());
    return inUse;
}

// Returns a reference to the slot itself; a copied pointer would keep the old language after Set.
const char* const& Slot(TextId id) {
    return InUse().texts[static_cast<std::size_t>(id)];
}

}  // namespace

Language TextLanguage() {
    return InUse().language;
}

void SetTextLanguage(Language language) {
    InUse().Set(language);
}

const char* Text(TextId id) {
    return Slot(id);
}

// Reads the table directly, so the language in use is neither consulted nor changed.
const char* Text(TextId id, Language language) {
    return Form(kRows[static_cast<int>(id)], language);
}

const char* TextName(TextId id) {
    return kRows[static_cast<int>(id)].name;
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    text.reserve(pattern.size() + 16 * values.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9' && pattern[i + 2] == '}') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // With two values, "{2}" gives index 1 and is replaced, while "{3}" gives index 2 and
            // stays in the text as written.
            if (index < values.size()) {
                text += values.begin()[index];
                // Together with the loop's own step this passes all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

namespace msg {
// Binding these references calls InUse during static initialisation, which constructs the slots
// first.
#define KESTRUM_TEXT(name, japanese, english) const char* const& name = Slot(TextId::name);
#include "texts/Catalogue.inc"
#undef KESTRUM_TEXT
}  // namespace msg

}  // namespace kestrum
