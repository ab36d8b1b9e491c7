// A small strict JSON reader for the tests of kestrum-sum --json: the text
// must be one valid JSON value (objects, arrays, strings, numbers, true,
// false, null); its leaves come out by path, "crc.value", "range.start".
// Strings come out as their text, the rest as written.
#pragma once

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum::test {

class TJsonReader {
public:
    // Every leaf by its path, or nothing when the text is not valid JSON.
    static std::optional<std::map<std::string, std::string>> Leaves(std::string_view text) {
        TJsonReader reader(text);
        reader.Blanks();
        if (!reader.Value("")) {
            return std::nullopt;
        }
        reader.Blanks();
        if (reader.at_ != text.size()) {
            return std::nullopt;
        }
        return reader.leaves_;
    }

private:
    explicit TJsonReader(std::string_view text) : text_(text) {}

    bool More() const { return at_ < text_.size(); }
    char Peek() const { return More() ? text_[at_] : '\0'; }
    void Blanks() {
        while (More() && (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t')) {
            ++at_;
        }
    }
    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    bool Value(const std::string& path) {
        const std::size_t start = at_;
        std::string text;
        switch (Peek()) {
            case '{':
                return Object(path);
            case '[':
                return Array(path);
            case '"':
                if (!String(text)) {
                    return false;
                }
                leaves_[path] = text;
                return true;
            case 't':
                return Leaf(path, Word("true"), start);
            case 'f':
                return Leaf(path, Word("false"), start);
            case 'n':
                return Leaf(path, Word("null"), start);
            default:
                return Leaf(path, Number(), start);
        }
    }
    bool Leaf(const std::string& path, bool read, std::size_t start) {
        if (read) {
            leaves_[path] = std::string(text_.substr(start, at_ - start));
        }
        return read;
    }
    bool Number() {
        Take('-');
        if (!Take('0') && !Digits()) {
            return false;
        }
        if (Take('.') && !Digits()) {
            return false;
        }
        if (Take('e') || Take('E')) {
            if (!Take('+')) {
                Take('-');
            }
            return Digits();
        }
        return true;
    }
    bool Digits() {
        const std::size_t start = at_;
        while (std::isdigit(static_cast<unsigned char>(Peek())) != 0) {
            ++at_;
        }
        return at_ > start;
    }
    bool String(std::string& out) {
        if (!Take('"')) {
            return false;
        }
        while (More() && Peek() != '"') {
            const char c = text_[at_++];
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = text_[at_++];
            const std::string_view plain = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t k = plain.find(e); k != std::string_view::npos) {
                out += meant[k];
            } else if (e == 'u' && at_ + 4 <= text_.size()) {
                const unsigned code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
                at_ += 4;
                if (code >= 0x80) {
                    return false;  // not needed by these tests
                }
                out += static_cast<char>(code);
            } else {
                return false;
            }
        }
        return Take('"');
    }
    bool Object(const std::string& path) {
        Take('{');
        Blanks();
        if (Take('}')) {
            return true;
        }
        do {
            Blanks();
            std::string key;
            if (!String(key)) {
                return false;
            }
            Blanks();
            if (!Take(':')) {
                return false;
            }
            Blanks();
            const std::string inner = path.empty() ? key : path + "." + key;
            if (leaves_.count(inner) != 0 || !Value(inner)) {
                return false;  // a key twice is refused too
            }
            Blanks();
        } while (Take(','));
        return Take('}');
    }
    bool Array(const std::string& path) {
        Take('[');
        Blanks();
        if (Take(']')) {
            return true;
        }
        int index = 0;
        do {
            Blanks();
            if (!Value(path + "[" + std::to_string(index++) + "]")) {
                return false;
            }
            Blanks();
        } while (Take(','));
        return Take(']');
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::map<std::string, std::string> leaves_;
};

}  // namespace kestrum::test
