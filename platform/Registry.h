// The per-user settings store, shaped like the registry: keys below
// HKEY_CURRENT_USER, each holding named string and 32-bit integer values.
// Linux keeps it in one file in the registry editor's export format
// (platform/posix/registry/); Windows uses the real registry (platform/win32/).
//
// An access object is created and released within one method. Changes are
// written when the key is closed or the object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace kestrum {

class TRegistry {
public:
    TRegistry();   // root HKEY_CURRENT_USER, no key open
    ~TRegistry();  // closes the key (writes pending changes, never throws)
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key. A path beginning with "\" is taken from the root; any other
    // path is relative to the open key (or the root when none is open).
    // Returns false when the key does not exist (and canCreate is false) or
    // cannot be created or the store cannot be reached.
    bool OpenKey(const std::string& key, bool canCreate);

    // Writes pending changes and closes the open key; no key open is no failure.
    void CloseKey();

    // Value operations on the open key. Names compare without regard to case.
    bool ValueExists(const std::string& name);

    // A missing or zero-length value reads as the empty string; a value of
    // another type, or no open key, raises ERegistryException.
    std::string ReadString(const std::string& name);

    // A missing value or one of another type raises ERegistryException.
    std::int32_t ReadInteger(const std::string& name);

    // Raise ERegistryException when no key is open or the store is read-only.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);

    // Deletes a key with all its values and subkeys (path rules as OpenKey).
    // Returns false when the key did not exist or could not be deleted.
    bool DeleteKey(const std::string& key);

    // Path of the open key below the root, without a leading "\"; empty when none.
    std::string CurrentPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What the store has to tell the program's user, since the operations above
// report such trouble with false or an exception at most, or not at all (a
// save that fails when the key is closed). A store that works gathers none.
struct TStoreNotice {
    enum class EKind {
        SetAside,    // a damaged store was moved aside; Detail names the file it went to
        CannotSave,  // changes will not be kept; Detail says why
    };
    EKind Kind = EKind::CannotSave;
    std::string Detail;
};

// The notices gathered by every access object of the process since the last
// call, oldest first, at most one of each kind (the first); they are then
// forgotten.
std::vector<TStoreNotice> TakeStoreNotices();

}  // namespace kestrum
