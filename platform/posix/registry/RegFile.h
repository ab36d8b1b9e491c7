// The text form of the settings store: the registry editor's export format
// ("Windows Registry Editor Version 5.00"), read into a document and written
// back. Pure text in, text out: no file or OS access, so that it can be fuzzed
// and reused by any backend that wants an export of the same shape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::regfile {

enum class ValueKind {
    String,  // "Name"="text"
    Dword,   // "Name"=dword:0000000a
    Other,   // hex:..., hex(N):...: kept as it stands, never interpreted
};

struct Value {
    std::string name;  // empty for the default value, written as @
    ValueKind kind = ValueKind::String;
    // String: the text, unescaped. Other: the data as written after "=", its
    // continuation lines joined with "\n" and trailing blanks removed.
    std::string data;
    std::uint32_t dword = 0;  // Dword only
    // Other only: the value holds no bytes ("hex:"), which reads as "".
    bool noBytes = false;

    bool operator==(const Value&) const = default;
};

struct Key {
    // Every segment of the section name, the root first ("HKEY_CURRENT_USER").
    std::vector<std::string> path;
    std::vector<Value> values;

    bool operator==(const Key&) const = default;
};

struct Document {
    std::vector<Key> keys;  // in file order; no two with the same path

    bool operator==(const Document&) const = default;
};

struct ParseResult {
    bool ok = false;
    Document document;
    std::string error;  // first fault found, with its line number, when !ok
};

// Reads an export. An empty text is an empty document. Accepts UTF-8 (with
// or without its byte order mark) and UTF-16LE with its byte order mark (as
// the Windows registry editor exports), LF, CRLF and CR line ends, blank
// lines and ";" comments (which are dropped). Sections that appear twice are merged, later values
// replacing earlier ones of the same name. Rejects anything it could not write back faithfully: a
// missing header, a value outside a section, unknown escapes or data types, and the merge-file
// forms "[-Key]" and "Name"=-.
ParseResult Parse(std::string_view text);

// True when the text's first line that is not blank is the export's header
// (after a byte order mark): the text is meant to be a store, even if it is
// damaged further on. Every export of the Windows registry editor has it too.
bool HasHeader(std::string_view text);

// True when the header is followed by the mark line that Write puts there:
// the text is a store that this program wrote, not someone's export.
bool HasMark(std::string_view text);

// Writes the program's own form: header, mark line, blank line, then each
// section followed by its values and one blank line, UTF-8 with LF line ends.
// Parse(Write(d)) gives d back.
std::string Write(const Document& document);

// Text quoting shared by names and string data: backslash and double quote get
// a backslash, LF/CR/TAB/NUL become \n \r \t \0, other control bytes \xHH.
std::string Quote(std::string_view text);

// Splits a key path at "\", dropping empty segments; "\" alone and "" give
// the empty path. Returns false when a segment holds a control character,
// which no section line could carry.
bool SplitKeyPath(std::string_view text, std::vector<std::string>& out);

// Key and value names compare as the registry compares them, without regard to
// letter case; ASCII folding only, other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b);

}  // namespace kestrum::regfile
