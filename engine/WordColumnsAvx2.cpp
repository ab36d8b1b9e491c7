// The byte-column loop for processors with AVX2: this file alone is compiled
// for them (engine/CMakeLists.txt), and runs only where the processor says so.
#include "engine/WordColumns.h"
#include "engine/WordColumnsLoop.h"

void kestrum::detail::AddWordColumnsAvx2(const std::uint8_t* bytes, std::size_t words,
                                         std::uint64_t flip, std::uint64_t* column) {
    AddWordColumnsHere(bytes, words, flip, column);
}
