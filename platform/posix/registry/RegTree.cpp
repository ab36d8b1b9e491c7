#include "RegTree.h"

#include <algorithm>
#include <cstddef>

namespace kestrum::regtree {
namespace {

using regfile::Document;
using regfile::Key;
using regfile::SameName;
using regfile::Value;

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

// Whether a section's path lies at or below the first `length` segments of
// root + path.
bool Within(const Key& key, const Path& path, std::size_t length) {
    if (key.path.empty() || !SameName(key.path[0], kRoot) || key.path.size() < length + 1) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!SameName(key.path[i + 1], path[i])) {
            return false;
        }
    }
    return true;
}

bool Is(const Key& key, const Path& path, std::size_t length) {
    return key.path.size() == length + 1 && Within(key, path, length);
}

Key* Section(Document& doc, const Path& path, std::size_t length) {
    for (Key& key : doc.keys) {
        if (Is(key, path, length)) {
            return &key;
        }
    }
    return nullptr;
}

// Finds or adds the section of the first `length` segments; a new one goes
// after the last section below its parent so that subtrees stay together.
Key& EnsureSection(Document& doc, const Path& path, std::size_t length) {
    if (Key* key = Section(doc, path, length)) {
        return *key;
    }
    Key fresh;
    fresh.path.emplace_back(kRoot);
    fresh.path.insert(fresh.path.end(), path.begin(),
                      path.begin() + static_cast<std::ptrdiff_t>(length));
    std::ptrdiff_t place = static_cast<std::ptrdiff_t>(doc.keys.size());
    if (length > 0) {
        for (std::size_t i = 0; i < doc.keys.size(); ++i) {
            if (Within(doc.keys[i], path, length - 1)) {
                place = static_cast<std::ptrdiff_t>(i) + 1;
                // Parents keep the spelling they are stored with.
                std::copy_n(doc.keys[i].path.begin(), length, fresh.path.begin());
            }
        }
    }
    return *doc.keys.insert(doc.keys.begin() + place, std::move(fresh));
}

}  // namespace

std::string JoinPath(const Path& path) {
    std::string out;
    for (const std::string& segment : path) {
        if (!out.empty()) {
            out += '\\';
        }
        out += segment;
    }
    return out;
}

bool KeyExists(const Document& doc, const Path& path) {
    if (path.empty()) {
        return true;
    }
    return std::any_of(doc.keys.begin(), doc.keys.end(),
                       [&](const Key& key) { return Within(key, path, path.size()); });
}

void CreateKey(Document& doc, const Path& path) {
    // A parent that a hand-written file only implies by its subkeys stays
    // implied, so that writing a value adds no sections of its own.
    for (std::size_t length = 1; length <= path.size(); ++length) {
        Path prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length));
        if (!KeyExists(doc, prefix)) {
            EnsureSection(doc, path, length);
        }
    }
}

bool DeleteKey(Document& doc, const Path& path) {
    if (path.empty()) {
        return false;
    }
    auto removed = std::remove_if(doc.keys.begin(), doc.keys.end(),
                                  [&](const Key& key) { return Within(key, path, path.size()); });
    bool existed = removed != doc.keys.end();
    doc.keys.erase(removed, doc.keys.end());
    return existed;
}

const Value* FindValue(const Document& doc, const Path& path, std::string_view name) {
    for (const Key& key : doc.keys) {
        if (!Is(key, path, path.size())) {
            continue;
        }
        for (const Value& value : key.values) {
            if (SameName(value.name, name)) {
                return &value;
            }
        }
    }
    return nullptr;
}

void SetValue(Document& doc, const Path& path, Value value) {
    CreateKey(doc, path);
    Key& key = EnsureSection(doc, path, path.size());
    for (Value& old : key.values) {
        if (SameName(old.name, value.name)) {
            value.name = std::move(old.name);
            old = std::move(value);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

void Apply(Document& doc, const Change& change) {
    switch (change.kind) {
        case Change::Kind::CreateKey:
            CreateKey(doc, change.path);
            break;
        case Change::Kind::DeleteKey:
            DeleteKey(doc, change.path);
            break;
        case Change::Kind::SetValue:
            SetValue(doc, change.path, change.value);
            break;
    }
}

}  // namespace kestrum::regtree
