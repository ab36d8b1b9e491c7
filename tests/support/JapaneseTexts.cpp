// Linked into the test programs that check the program's texts word for word:
// they read them in the program's own language, Japanese, whatever language
// the machine that runs them has. The tests of the other language choose it
// themselves.
#include "texts/Texts.h"

namespace {

const bool japanese = [] {
    kestrum::SetTextLanguage(kestrum::Language::Japanese);
    return true;
}();

}  // namespace
