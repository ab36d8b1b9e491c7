// The byte-column loop for the baseline processor of the build.
#include "engine/WordColumns.h"
#include "engine/WordColumnsLoop.h"

void kestrum::detail::AddWordColumnsBaseline(const std::uint8_t* bytes, std::size_t words,
                                             std::uint64_t flip, int unitSize,
                                             std::uint64_t* column) {
    AddUnitColumnsHere(bytes, words, flip, unitSize, column);
}
