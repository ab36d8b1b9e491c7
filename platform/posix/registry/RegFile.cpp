#include "RegFile.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_map>

#include "platform/common/Utf8.h"
#include "texts/Texts.h"

namespace kestrum::regfile {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";
// The line after the header in every store the program writes: what tells
// its own file from an export that someone keeps behind a link.
constexpr std::string_view kMark = "; Kestrum settings, rewritten whole at each save";

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = FoldCase(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Hands out the lines one at a time, split at LF, CRLF or a CR alone (as old
// editors end lines). No list of lines is built, so a file of blank lines
// costs no more memory than its text.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find_first_of("\r\n", pos_);
        std::size_t next = end + 1;
        if (end == std::string_view::npos) {
            end = next = text_.size();
        } else if (text_[end] == '\r' && next < text_.size() && text_[next] == '\n') {
            ++next;
        }
        line = text_.substr(pos_, end - pos_);
        pos_ = next;
        ++number_;
        return true;
    }
    // 1 for the first line handed out.
    std::size_t Number() const { return number_; }
    // Where the next line starts.
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

// The text as the parser reads it: an export in UTF-16LE with its byte order
// mark (as the Windows registry editor writes them) turned into UTF-8.
struct Decoded {
    std::string utf8;  // only when converted
    std::string_view text;
    // 1-based line of the first unit that is no character (a lone surrogate,
    // an odd last byte), which reads as U+FFFD; 0 when there is none.
    std::size_t badLine = 0;
};

std::size_t LineAt(std::string_view text, std::size_t offset) {
    LineCursor lines(text);
    std::string_view line;
    while (lines.Next(line) && lines.Position() <= offset) {
    }
    return std::max<std::size_t>(lines.Number(), 1);
}

Decoded Decode(std::string_view bytes) {
    Decoded out;
    if (bytes.substr(0, kUtf16Bom.size()) != kUtf16Bom) {
        out.text = bytes;
        return out;
    }
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    std::size_t bad = std::string::npos;  // offset in utf8
    out.utf8.reserve(bytes.size());
    for (std::size_t i = kUtf16Bom.size(); i < bytes.size();) {
        std::uint32_t c = 0xFFFD;
        bool ok = false;
        if (i + 2 > bytes.size()) {
            i = bytes.size();
        } else {
            c = unit(i);
            i += 2;
            ok = c < 0xD800 || c > 0xDFFF;
            if (c <= 0xDBFF && !ok && i + 2 <= bytes.size() && unit(i) >= 0xDC00 &&
                unit(i) <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
                i += 2;
                ok = true;
            }
        }
        if (!ok) {
            c = 0xFFFD;
            if (bad == std::string::npos) {
                bad = out.utf8.size();
            }
        }
        AppendUtf8(out.utf8, c);
    }
    out.text = out.utf8;
    if (bad != std::string::npos) {
        out.badLine = LineAt(out.text, bad);
    }
    return out;
}

// Moves past leading blank lines to the first other one; false when there is
// none (an empty store). header tells whether that line is the export header.
bool FindFirstLine(LineCursor& lines, bool& header) {
    std::string_view line;
    do {
        if (!lines.Next(line)) {
            return false;
        }
    } while (TrimLeft(line).empty());
    if (line.substr(0, kBom.size()) == kBom) {
        line.remove_prefix(kBom.size());
    }
    header = TrimRight(line) == kHeader;
    return true;
}

// Reads a quoted text starting at s[pos] == '"'; on success pos is just past
// the closing quote.
std::optional<std::string> Unquote(std::string_view s, std::size_t& pos) {
    std::string out;
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') {
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) {
            return std::nullopt;
        }
        char e = s[pos++];
        switch (e) {
            case '\\':
            case '"':
                out += e;
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '0':
                out += '\0';
                break;
            case 'x': {
                if (pos + 2 > s.size() || HexDigit(s[pos]) < 0 || HexDigit(s[pos + 1]) < 0) {
                    return std::nullopt;
                }
                out += static_cast<char>(HexDigit(s[pos]) * 16 + HexDigit(s[pos + 1]));
                pos += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// Checks "hex:..." or "hex(N):..." with its continuation lines already joined
// by "\n"; sets noBytes when it lists none.
bool CheckHexData(std::string_view raw, bool& noBytes) {
    std::size_t pos = 3;  // past "hex"
    if (pos < raw.size() && raw[pos] == '(') {
        std::size_t close = raw.find(')', pos);
        if (close == std::string_view::npos || close == pos + 1 || close - pos - 1 > 8) {
            return false;
        }
        for (std::size_t i = pos + 1; i < close; ++i) {
            if (HexDigit(raw[i]) < 0) {
                return false;
            }
        }
        pos = close + 1;
    }
    if (pos >= raw.size() || raw[pos] != ':') {
        return false;
    }
    ++pos;
    // Bytes are two hex digits separated by commas; a line that continues ends
    // with a backslash, and blanks may surround every item.
    std::size_t count = 0;
    bool needByte = false;  // after a comma
    while (true) {
        while (pos < raw.size() && (IsBlank(raw[pos]) || raw[pos] == '\n')) {
            if (raw[pos] == '\n') {
                return false;  // a line break without the backslash before it
            }
            ++pos;
        }
        if (pos < raw.size() && raw[pos] == '\\') {
            if (pos + 1 >= raw.size() || raw[pos + 1] != '\n') {
                return false;
            }
            pos += 2;
            continue;
        }
        if (pos >= raw.size()) {
            break;
        }
        if (count > 0 && !needByte) {
            if (raw[pos] != ',') {
                return false;
            }
            ++pos;
            needByte = true;
            continue;
        }
        if (pos + 2 > raw.size() || HexDigit(raw[pos]) < 0 || HexDigit(raw[pos + 1]) < 0) {
            return false;
        }
        pos += 2;
        ++count;
        needByte = false;
    }
    noBytes = count == 0;
    return !needByte;
}

class Parser {
public:
    explicit Parser(std::string_view text) : lines_(text) {}

    ParseResult Run() {
        ParseResult result;
        bool header = false;
        if (!FindFirstLine(lines_, header)) {
            result.ok = true;  // nothing at all: an empty store
            return result;
        }
        if (!header) {
            return Fail(lines_.Number(), msg::kStoreNoHeading);
        }
        std::size_t current = kNoKey;
        std::string_view raw;
        while (lines_.Next(raw)) {
            std::string_view line = TrimRight(TrimLeft(raw));
            if (line.empty() || line.front() == ';') {
                continue;
            }
            if (line.front() == '[') {
                current = ParseSection(line);
                if (current == kNoKey) {
                    return Fail(lines_.Number(), msg::kStoreBadKeyName);
                }
                continue;
            }
            if (current == kNoKey) {
                return Fail(lines_.Number(), msg::kStoreValueOutsideKey);
            }
            std::size_t firstLine = lines_.Number();
            if (!ParseValue(line, current)) {
                return Fail(firstLine, msg::kStoreBadValue);
            }
        }
        result.ok = true;
        result.document = std::move(doc_);
        return result;
    }

private:
    ParseResult Fail(std::size_t line, const char* what) {
        ParseResult result;
        result.error = Text(TextId::kStoreLineError, {std::to_string(line), what});
        return result;
    }

    static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

    // Returns the index of the section's key, kNoKey when the line is bad.
    std::size_t ParseSection(std::string_view line) {
        if (line.size() < 3 || line.back() != ']') {
            return kNoKey;
        }
        std::string_view name = line.substr(1, line.size() - 2);
        std::vector<std::string> path;
        if (!SplitKeyPath(name, path)) {
            return kNoKey;
        }
        // "[-Key]" deletes a key in merge files: a change, not a stored state.
        if (path.empty() || path[0][0] == '-') {
            return kNoKey;
        }
        std::string folded;
        for (const std::string& segment : path) {
            folded += Folded(segment);
            folded += '\\';
        }
        // A second section of the same key adds to the first.
        auto [it, added] = keyIndex_.try_emplace(std::move(folded), doc_.keys.size());
        if (added) {
            doc_.keys.push_back(Key{std::move(path), {}});
            valueIndex_.emplace_back();
        }
        return it->second;
    }

    static std::string Folded(std::string_view name) {
        std::string out(name);
        for (char& c : out) {
            c = FoldCase(c);
        }
        return out;
    }

    // line is the cursor's current line, trimmed; the cursor moves past
    // continuation lines.
    bool ParseValue(std::string_view line, std::size_t keyIndex) {
        Value value;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            std::optional<std::string> name = Unquote(line, pos);
            if (!name) {
                return false;
            }
            value.name = std::move(*name);
        } else {
            return false;
        }
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        if (pos >= line.size() || line[pos] != '=') {
            return false;
        }
        ++pos;
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        std::string_view data = line.substr(pos);
        if (!data.empty() && data[0] == '"') {
            std::size_t end = 0;
            std::optional<std::string> text = Unquote(data, end);
            if (!text || end != data.size()) {
                return false;
            }
            value.kind = ValueKind::String;
            value.data = std::move(*text);
        } else if (StartsWithNoCase(data, "dword:")) {
            std::string_view digits = data.substr(6);
            if (digits.empty() || digits.size() > 8) {
                return false;
            }
            std::uint32_t number = 0;
            for (char c : digits) {
                int d = HexDigit(c);
                if (d < 0) {
                    return false;
                }
                number = number * 16 + static_cast<std::uint32_t>(d);
            }
            value.kind = ValueKind::Dword;
            value.dword = number;
        } else if (StartsWithNoCase(data, "hex")) {
            std::string raw(data);
            std::string_view next;
            while (!raw.empty() && raw.back() == '\\') {
                if (!lines_.Next(next)) {
                    return false;
                }
                raw += '\n';
                raw += TrimRight(next);
            }
            value.kind = ValueKind::Other;
            if (!CheckHexData(raw, value.noBytes)) {
                return false;
            }
            value.data = std::move(raw);
        } else {
            return false;  // includes "Name"=-, which deletes a value in merge files
        }
        std::vector<Value>& values = doc_.keys[keyIndex].values;
        auto [it, added] = valueIndex_[keyIndex].try_emplace(Folded(value.name), values.size());
        if (added) {
            values.push_back(std::move(value));
        } else {
            Value& old = values[it->second];  // later data wins, the first spelling stays
            value.name = std::move(old.name);
            old = std::move(value);
        }
        return true;
    }

    LineCursor lines_;
    Document doc_;
    // Folded names to indices, so that merging stays linear on large files.
    std::unordered_map<std::string, std::size_t> keyIndex_;
    std::vector<std::unordered_map<std::string, std::size_t>> valueIndex_;
};

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

bool SplitKeyPath(std::string_view text, std::vector<std::string>& out) {
    out.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\\', start), text.size());
        std::string_view segment = text.substr(start, end - start);
        for (char c : segment) {
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
        }
        if (!segment.empty()) {
            out.emplace_back(segment);
        }
        start = end + 1;
    }
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    out += "\\x";
                    out += kHexDigits[u >> 4];
                    out += kHexDigits[u & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

ParseResult Parse(std::string_view text) {
    const Decoded decoded = Decode(text);
    if (decoded.badLine > 0) {
        ParseResult result;
        result.error =
            Text(TextId::kStoreLineError, {std::to_string(decoded.badLine), msg::kStoreBadUtf16});
        return result;
    }
    return Parser(decoded.text).Run();
}

bool HasHeader(std::string_view text) {
    const Decoded decoded = Decode(text);
    LineCursor lines(decoded.text);
    bool header = false;
    return FindFirstLine(lines, header) && header;
}

bool HasMark(std::string_view text) {
    LineCursor lines(text);
    bool header = false;
    std::string_view next;
    return FindFirstLine(lines, header) && header && lines.Next(next) && TrimRight(next) == kMark;
}

std::string Write(const Document& document) {
    std::string out(kHeader);
    out += '\n';
    out += kMark;
    out += "\n\n";
    for (const Key& key : document.keys) {
        out += '[';
        for (std::size_t i = 0; i < key.path.size(); ++i) {
            if (i > 0) {
                out += '\\';
            }
            out += key.path[i];
        }
        out += "]\n";
        for (const Value& value : key.values) {
            out += value.name.empty() ? std::string("@") : Quote(value.name);
            out += '=';
            switch (value.kind) {
                case ValueKind::String:
                    out += Quote(value.data);
                    break;
                case ValueKind::Dword:
                    out += "dword:";
                    for (int shift = 28; shift >= 0; shift -= 4) {
                        out += kHexDigits[(value.dword >> shift) & 0xf];
                    }
                    break;
                case ValueKind::Other:
                    out += value.data;
                    break;
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

}  // namespace kestrum::regfile
