// TRegistry on Linux: the store file read into a document when a key is
// opened, changes kept as a journal, and at close the journal replayed onto
// the file as it is then, under the lock. Replaying rather than holding the
// lock for the object's lifetime means two objects alive at once, in one
// process or two, neither block each other nor lose each other's writes.
#include "platform/Registry.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "RegFile.h"
#include "RegStorage.h"
#include "RegTree.h"
#include "texts/Texts.h"

namespace kestrum {

using regtree::Change;
using regtree::Path;

struct TRegistry::Impl {
    const regstorage::StoreLocation location = regstorage::LocateStore();
    const std::string& storePath = location.path;
    bool loaded = false;
    bool readable = false;
    // Set, with why, when the file found must not be replaced (a damaged one
    // that could not be moved aside, someone else's file, a write-protected
    // one, anything but a regular file): every write then fails.
    std::optional<std::string> unwritable;
    regfile::Document view;  // the file as read, plus this object's changes
    std::vector<Change> journal;
    std::optional<Path> openKey;
    regstorage::StoreLock lock;
    bool toldUnwritable = false;  // a folder that cannot be written is told once

    bool Load();
    // Sets unwritable when the file read must stay as it is: not a store, not
    // the program's own behind a link, or write-protected.
    void CheckReplaceable(const regstorage::ReadResult& read, const regfile::ParseResult& parsed);
    // Reads the file with the lock held; a damaged one is moved aside. text
    // gets the file's text ("" for none or one set aside).
    bool ReadLocked(regfile::Document& doc, std::string& text, std::string& error);
    std::string Damaged(const std::string& why) const {
        return Text(TextId::kStoreDamaged, {storePath, why});
    }
    void RequireWritable();
    bool Writable();  // as RequireWritable, for operations that report with false
    // The named value of the open key, or null; throws when no key is open.
    const regfile::Value* Find(const std::string& name) const;
    void Store(regfile::Value value);
    bool Resolve(const std::string& key, Path& path) const;
    void Commit();
};

namespace {

// Every access object reads the file afresh and finds the same trouble
// again; one line says it (the system's wording joins it on that line).
void Report(std::string line) {
    static std::mutex mutex;
    static std::string last;
    std::replace(line.begin(), line.end(), '\n', ' ');
    const std::lock_guard<std::mutex> hold(mutex);
    if (line != last) {
        std::fprintf(stderr, "kestrum: %s\n", line.c_str());
        last = line;
    }
}

std::mutex noticesMutex;
std::vector<TStoreNotice> notices;

void Notify(TStoreNotice::EKind kind, const std::string& detail) {
    const std::lock_guard<std::mutex> hold(noticesMutex);
    if (std::none_of(notices.begin(), notices.end(),
                     [kind](const TStoreNotice& n) { return n.Kind == kind; })) {
        notices.push_back(TStoreNotice{kind, detail});
    }
}

}  // namespace

bool TRegistry::Impl::Load() {
    if (loaded) {
        return readable;
    }
    loaded = true;
    readable = false;
    unwritable.reset();
    view = {};
    if (storePath.empty()) {
        Notify(TStoreNotice::EKind::CannotSave, msg::kStoreNoHome);
        return false;
    }
    // Whatever the file is, it reads as a store (empty when it is none); only
    // a store that may be replaced is ever written.
    regstorage::ReadResult read = regstorage::ReadStore(storePath);
    if (read.status == regstorage::ReadStatus::Ok) {
        regfile::ParseResult parsed = regfile::Parse(read.text);
        CheckReplaceable(read, parsed);
        if (parsed.ok) {
            view = std::move(parsed.document);
        } else if (!unwritable) {
            // Confirm under the lock, so that a file another process has just
            // replaced is not taken for the damaged one.
            std::string error;
            std::string text;
            bool ok = lock.Open(storePath, error) && lock.Lock(error);
            if (ok) {
                ok = ReadLocked(view, text, error);
                lock.Unlock();
            } else {
                unwritable = Text(TextId::kTwoSentences,
                                  {Damaged(parsed.error), msg::kStoreCannotMoveAside}) +
                             "\n" + error;
            }
            // Any failure but one that leaves the file where it must stay is
            // a read failure.
            if (!ok && !unwritable) {
                return false;
            }
        }
    } else if (read.status == regstorage::ReadStatus::Failed) {
        unwritable = read.error;
    }
    if (unwritable) {
        Report(Text(TextId::kStoreNotSaving, {*unwritable}));
        Notify(TStoreNotice::EKind::CannotSave, *unwritable);
    }
    readable = true;
    return true;
}

void TRegistry::Impl::CheckReplaceable(const regstorage::ReadResult& read,
                                       const regfile::ParseResult& parsed) {
    if (!parsed.ok && !regfile::HasHeader(read.text)) {
        // Not a store at all, most likely someone else's file behind a link.
        unwritable = Text(TextId::kStoreNotAStore, {storePath});
    } else if (location.throughLink && !regfile::HasMark(read.text)) {
        // Every export of the registry editor begins with the same header:
        // behind a link only a file that the program wrote is its own. One
        // that an earlier version wrote takes the mark at its own path.
        unwritable = Text(TextId::kStoreForeignLinkTarget, {storePath});
    } else if (!read.readOnly.empty()) {
        unwritable = parsed.ok
                         ? read.readOnly
                         : Text(TextId::kTwoSentences, {Damaged(parsed.error), read.readOnly});
    }
}

bool TRegistry::Impl::ReadLocked(regfile::Document& doc, std::string& text, std::string& error) {
    doc = {};
    text.clear();
    regstorage::ReadResult read = regstorage::ReadStore(storePath);
    if (read.status == regstorage::ReadStatus::Failed) {
        unwritable = read.error;
        error = *unwritable;
        return false;
    }
    if (read.status == regstorage::ReadStatus::Missing) {
        return true;
    }
    regfile::ParseResult parsed = regfile::Parse(read.text);
    CheckReplaceable(read, parsed);
    if (unwritable) {
        error = *unwritable;
        return false;
    }
    if (parsed.ok) {
        doc = std::move(parsed.document);
        text = std::move(read.text);
        return true;
    }
    std::string aside;
    if (!regstorage::SetAside(storePath, aside, error)) {
        error = Text(TextId::kTwoSentences, {Damaged(parsed.error), msg::kStoreCannotMoveAside}) +
                "\n" + error;
        unwritable = error;
        return false;
    }
    Report(Text(TextId::kTwoSentences,
                {Damaged(parsed.error), Text(TextId::kStoreMovedAside, {aside})}));
    Notify(TStoreNotice::EKind::SetAside, aside);
    return true;
}

void TRegistry::Impl::RequireWritable() {
    const std::string cannotWrite = std::string(msg::kStoreCannotWriteSettings) + "\n";
    if (unwritable) {
        throw ERegistryException(cannotWrite + *unwritable);
    }
    std::string error;
    if (storePath.empty()) {
        throw ERegistryException(cannotWrite + msg::kStoreNoHome);
    }
    if (!lock.Open(storePath, error)) {
        if (!toldUnwritable) {
            toldUnwritable = true;
            Report(Text(TextId::kStoreNotSaving, {error}));
            Notify(TStoreNotice::EKind::CannotSave, error);
        }
        throw ERegistryException(cannotWrite + error);
    }
}

bool TRegistry::Impl::Writable() {
    try {
        RequireWritable();
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

const regfile::Value* TRegistry::Impl::Find(const std::string& name) const {
    if (!openKey) {
        throw ERegistryException(Text(TextId::kValueNoKeyOpen, {name}));
    }
    return regtree::FindValue(view, *openKey, name);
}

void TRegistry::Impl::Store(regfile::Value value) {
    if (!openKey) {
        throw ERegistryException(Text(TextId::kValueNoKeyOpen, {value.name}));
    }
    RequireWritable();
    regtree::SetValue(view, *openKey, value);
    journal.push_back(Change{Change::Kind::SetValue, *openKey, std::move(value)});
}

bool TRegistry::Impl::Resolve(const std::string& key, Path& path) const {
    Path relative;
    if (!regfile::SplitKeyPath(key, relative)) {
        return false;
    }
    path.clear();
    if (!(!key.empty() && key[0] == '\\') && openKey) {
        path = *openKey;
    }
    path.insert(path.end(), relative.begin(), relative.end());
    return true;
}

void TRegistry::Impl::Commit() {
    if (journal.empty()) {
        return;
    }
    std::vector<Change> changes = std::move(journal);
    journal.clear();
    std::string error;
    regfile::Document doc;
    std::string found;
    bool ok = !unwritable && lock.Open(storePath, error) && lock.Lock(error);
    if (ok) {
        ok = ReadLocked(doc, found, error);
        if (ok) {
            for (const Change& change : changes) {
                regtree::Apply(doc, change);
            }
            // A file in another form (an export brought over, one an earlier
            // version wrote) is written in the program's own at its next save.
            const std::string text = regfile::Write(doc);
            ok = text == found || regstorage::ReplaceStore(storePath, text, error);
        }
        lock.Unlock();
    }
    if (!ok) {
        // Close and the destructor cannot throw; the lost changes are told
        // on stderr and to the program.
        const std::string& why = unwritable ? *unwritable : error;
        Report(Text(TextId::kStoreNotSaved, {why}));
        Notify(TStoreNotice::EKind::CannotSave, why);
    }
}

TRegistry::TRegistry() : impl_(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() {
    try {
        CloseKey();
    } catch (...) {
        // Out of memory while saving; nothing more can be done here.
    }
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    Impl& d = *impl_;
    Path path;
    if (!d.Load() || !d.Resolve(key, path)) {
        return false;
    }
    if (!regtree::KeyExists(d.view, path)) {
        if (!canCreate || !d.Writable()) {
            return false;
        }
        regtree::CreateKey(d.view, path);
        d.journal.push_back(Change{Change::Kind::CreateKey, path, {}});
    }
    d.openKey = std::move(path);
    return true;
}

void TRegistry::CloseKey() {
    impl_->Commit();
    impl_->openKey.reset();
    impl_->loaded = false;  // the next open reads the file afresh
}

bool TRegistry::ValueExists(const std::string& name) {
    const Impl& d = *impl_;
    return d.openKey && regtree::FindValue(d.view, *d.openKey, name) != nullptr;
}

std::string TRegistry::ReadString(const std::string& name) {
    const regfile::Value* value = impl_->Find(name);
    if (!value) {
        return {};
    }
    // A string ends at its first NUL, as the registry's own string read
    // gives it.
    if (value->kind == regfile::ValueKind::String) {
        return value->data.substr(0, value->data.find('\0'));
    }
    if (value->kind == regfile::ValueKind::Other && value->noBytes) {
        return {};  // no data at all reads as empty, whatever its type
    }
    throw ERegistryException(Text(TextId::kValueNotString, {name}));
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
    const regfile::Value* value = impl_->Find(name);
    if (!value) {
        throw ERegistryException(Text(TextId::kValueMissing, {name}));
    }
    if (value->kind != regfile::ValueKind::Dword) {
        throw ERegistryException(Text(TextId::kValueNotInteger, {name}));
    }
    return static_cast<std::int32_t>(value->dword);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    regfile::Value v;
    v.name = name;
    v.kind = regfile::ValueKind::String;
    v.data = value;
    impl_->Store(std::move(v));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    regfile::Value v;
    v.name = name;
    v.kind = regfile::ValueKind::Dword;
    v.dword = static_cast<std::uint32_t>(value);
    impl_->Store(std::move(v));
}

bool TRegistry::DeleteKey(const std::string& key) {
    Impl& d = *impl_;
    Path named;
    Path path;
    // A path that names no key would delete the open key or the root.
    if (!regfile::SplitKeyPath(key, named) || named.empty() || !d.Load() || !d.Resolve(key, path) ||
        !regtree::KeyExists(d.view, path)) {
        return false;
    }
    if (!d.Writable()) {
        return false;
    }
    regtree::DeleteKey(d.view, path);
    d.journal.push_back(Change{Change::Kind::DeleteKey, std::move(path), {}});
    return true;
}

std::string TRegistry::CurrentPath() const {
    return impl_->openKey ? regtree::JoinPath(*impl_->openKey) : std::string();
}

std::vector<TStoreNotice> TakeStoreNotices() {
    const std::lock_guard<std::mutex> hold(noticesMutex);
    return std::exchange(notices, {});
}

}  // namespace kestrum
