// Key and value operations of the settings store on a parsed document, with the
// registry's rules: names compare without regard to case and keep the case
// they were first written with, a key implies its parents, deleting a key
// takes its subkeys along.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "RegFile.h"

namespace kestrum::regtree {

// The segments of a key below HKEY_CURRENT_USER; empty for the root itself.
using Path = std::vector<std::string>;

std::string JoinPath(const Path& path);

bool KeyExists(const regfile::Document& doc, const Path& path);
// Adds a section for the key and for each parent that does not exist yet.
void CreateKey(regfile::Document& doc, const Path& path);
// Removes the key with its values and subkeys; false when it did not exist.
// The root cannot be deleted.
bool DeleteKey(regfile::Document& doc, const Path& path);

const regfile::Value* FindValue(const regfile::Document& doc, const Path& path,
                                std::string_view name);
// Creates the key when needed; an existing value of the same name keeps its
// place and the case of its name, and takes the new type and data.
void SetValue(regfile::Document& doc, const Path& path, regfile::Value value);

// One change made through an access object, replayed onto the file as it is
// found when the object writes.
struct Change {
    enum class Kind { CreateKey, DeleteKey, SetValue };
    Kind kind;
    Path path;
    regfile::Value value;  // SetValue only
};
void Apply(regfile::Document& doc, const Change& change);

}  // namespace kestrum::regtree
