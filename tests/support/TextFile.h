// A whole file read or written as text, byte for byte (no line-end changes).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kestrum::test {

// The file's bytes; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's content with the text.
inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace kestrum::test
