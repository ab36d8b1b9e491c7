// TRegistry on Windows: the real registry below HKEY_CURRENT_USER, through the
// wide API. Strings are REG_SZ written with their terminating zero, integers
// REG_DWORD; every write reaches the registry at once.
#include "platform/Registry.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/WideText.h"
#include "texts/Texts.h"

namespace kestrum {

namespace {

using Path = std::vector<std::string>;

// Splits at "\" and drops empty segments; a control character in a name fails.
bool SplitPath(const std::string& text, Path& out) {
    out.clear();
    std::string segment;
    for (char c : text + '\\') {
        if (c == '\\') {
            if (!segment.empty()) {
                out.push_back(segment);
            }
            segment.clear();
        } else if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        } else {
            segment += c;
        }
    }
    return true;
}

std::string JoinPath(const Path& path) {
    std::string text;
    for (const std::string& segment : path) {
        text += (text.empty() ? "" : "\\") + segment;
    }
    return text;
}

}  // namespace

struct TRegistry::Impl {
    HKEY key = nullptr;
    Path path;  // of the open key, below the root

    // The path that a key text names: from the root, or below the open key.
    bool Resolve(const std::string& text, Path& out) const {
        Path relative;
        if (!SplitPath(text, relative)) {
            return false;
        }
        out = (text.empty() || text[0] != '\\') && key ? path : Path();
        out.insert(out.end(), relative.begin(), relative.end());
        return true;
    }

    HKEY Open(const std::string& name) const {
        if (!key) {
            throw ERegistryException(Text(TextId::kValueNoKeyOpen, {name}));
        }
        return key;
    }

    // The type and raw data of a value; false when it does not exist.
    bool Query(const std::string& name, DWORD& type, std::vector<BYTE>& data) const {
        const HKEY open = Open(name);
        const std::wstring wide = win32::Widen(name);
        DWORD size = 0;
        LSTATUS status = ::RegQueryValueExW(open, wide.c_str(), nullptr, &type, nullptr, &size);
        while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            data.resize(size);
            status = ::RegQueryValueExW(open, wide.c_str(), nullptr, &type, data.data(), &size);
            if (status == ERROR_SUCCESS) {
                data.resize(size);
                return true;
            }
        }
        if (status == ERROR_FILE_NOT_FOUND) {
            return false;
        }
        throw ERegistryException(Text(TextId::kValueCannotRead, {name}));
    }

    void Set(const std::string& name, DWORD type, const void* data, std::size_t size) {
        const HKEY open = Open(name);
        if (::RegSetValueExW(open, win32::Widen(name).c_str(), 0, type,
                             static_cast<const BYTE*>(data),
                             static_cast<DWORD>(size)) != ERROR_SUCCESS) {
            throw ERegistryException(Text(TextId::kValueCannotWrite, {name}));
        }
    }
};

TRegistry::TRegistry() : impl_(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() {
    CloseKey();
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    Path path;
    if (!impl_->Resolve(key, path)) {
        return false;
    }
    const std::wstring wide = win32::Widen(JoinPath(path));
    HKEY opened = nullptr;
    LSTATUS status =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, KEY_READ | KEY_WRITE, &opened);
    if (status == ERROR_ACCESS_DENIED) {
        // A key that may be read but not written: reads work, writes raise.
        status = ::RegOpenKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, KEY_READ, &opened);
    } else if (status == ERROR_FILE_NOT_FOUND && canCreate) {
        status =
            ::RegCreateKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_WRITE, nullptr, &opened, nullptr);
    }
    if (status != ERROR_SUCCESS) {
        return false;
    }
    CloseKey();
    impl_->key = opened;
    impl_->path = std::move(path);
    return true;
}

void TRegistry::CloseKey() {
    if (impl_->key) {
        ::RegCloseKey(impl_->key);
        impl_->key = nullptr;
    }
    impl_->path.clear();
}

bool TRegistry::ValueExists(const std::string& name) {
    return impl_->key && ::RegQueryValueExW(impl_->key, win32::Widen(name).c_str(), nullptr,
                                            nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(const std::string& name) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!impl_->Query(name, type, data) || data.empty()) {
        return {};  // no data at all reads as empty, whatever its type
    }
    if (type != REG_SZ) {
        throw ERegistryException(Text(TextId::kValueNotString, {name}));
    }
    // The text ends at its first zero, as the platform's string read gives
    // it, or with the data when it has none.
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    text.resize(std::min(text.size(), text.find(L'\0')));
    return win32::Narrow(text);
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!impl_->Query(name, type, data)) {
        throw ERegistryException(Text(TextId::kValueMissing, {name}));
    }
    if (type != REG_DWORD || data.size() != sizeof(DWORD)) {
        throw ERegistryException(Text(TextId::kValueNotInteger, {name}));
    }
    std::int32_t value;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    const std::wstring text = win32::Widen(value);
    impl_->Set(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    const DWORD data = static_cast<DWORD>(value);
    impl_->Set(name, REG_DWORD, &data, sizeof data);
}

bool TRegistry::DeleteKey(const std::string& key) {
    Path named;
    Path path;
    // A path that names no key would delete the open key or the root.
    if (!SplitPath(key, named) || named.empty() || !impl_->Resolve(key, path)) {
        return false;
    }
    return ::RegDeleteTreeW(HKEY_CURRENT_USER, win32::Widen(JoinPath(path)).c_str()) ==
           ERROR_SUCCESS;
}

std::string TRegistry::CurrentPath() const {
    return JoinPath(impl_->path);
}

// The registry is never set aside, and a write that fails says so at once
// through its exception: nothing is gathered for later.
std::vector<TStoreNotice> TakeStoreNotices() {
    return {};
}

}  // namespace kestrum
