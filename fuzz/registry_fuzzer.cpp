// Feeds arbitrary files to the settings store's parser. Whatever it accepts
// must write back as text that reads as the same document and writes as the
// same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/posix/registry/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrum::regfile;
    ParseResult first = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.ok) {
        return 0;
    }
    std::string text = Write(first.document);
    ParseResult second = Parse(text);
    if (!second.ok || !(second.document == first.document) || Write(second.document) != text) {
        std::abort();
    }
    return 0;
}
