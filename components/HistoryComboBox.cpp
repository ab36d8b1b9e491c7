#include "components/HistoryComboBox.h"

#include <algorithm>
#include <vector>

#include "components/HistoryList.h"
#include "platform/Registry.h"

namespace kestrum {

namespace {

// Control characters and the blank (codes 0 to 32) count as blank; bytes of a
// multi-byte character never do, so a full-width blank is text.
bool IsBlankOnly(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// A negative count keeps no entries, like zero.
int EntriesToKeep(std::int32_t historyCount) {
    return std::max<std::int32_t>(historyCount, 0);
}

}  // namespace

THistoryComboBox::THistoryComboBox(TWinControl* parent) : TComboBox(parent), HistoryCount(10) {}

THistoryComboBox::~THistoryComboBox() = default;

void THistoryComboBox::SetRegKey(const std::string& key) {
    std::string withSeparator = key;
    if (withSeparator.empty() || withSeparator.back() != '\\') {
        withSeparator += '\\';
    }
    if (withSeparator != RegistryKey) {
        RegistryKey = withSeparator;
    }
}

std::string THistoryComboBox::LeafName() const {
    return SubKey.empty() ? Name() : SubKey;
}

std::string THistoryComboBox::KeyPath() const {
    return RegistryKey + LeafName();
}

// Without a name for the list's own key the path would be RegistryKey itself
// (or the whole of HKEY_CURRENT_USER), and the save would delete it with
// everything in it; such a list stays in memory.
bool THistoryComboBox::HasStoreKey() const {
    return !RegistryKey.empty() && !LeafName().empty();
}

bool THistoryComboBox::ReadStoredList(std::vector<std::string>& entries) const {
    if (!HasStoreKey()) {
        return false;
    }
    TRegistry registry;
    if (!registry.OpenKey(KeyPath(), false)) {
        return false;
    }
    for (int i = 0; i < EntriesToKeep(HistoryCount); ++i) {
        const std::string name = std::to_string(i);
        if (registry.ValueExists(name)) {
            entries.push_back(registry.ReadString(name));
        }
    }
    registry.CloseKey();
    return true;
}

void THistoryComboBox::ReplaceList(const std::vector<std::string>& entries) {
    TStrings& items = Items();
    items.Clear();
    for (const std::string& entry : entries) {
        items.Add(entry);
    }
}

void THistoryComboBox::LoadHistory() {
    std::vector<std::string> entries;
    bool found = false;
    try {
        found = ReadStoredList(entries);
    } catch (...) {
        ReplaceList(entries);  // the entries read before the failure
        throw;
    }
    if (found) {
        ReplaceList(entries);
    }
}

void THistoryComboBox::AddHistory() {
    const std::string text = Text();
    if (IsBlankOnly(text)) {
        return;
    }
    // Another window on the same store may have added entries since this list
    // was loaded: start from the stored list so that none of them is lost.
    std::vector<std::string> entries;
    bool stored = false;
    try {
        stored = ReadStoredList(entries);
    } catch (const ERegistryException&) {
        // An unreadable stored list gives way to this one, which the save rewrites.
    }
    if (!stored) {
        entries.clear();  // the entries read before a failure
        for (int i = 0; i < Items().Count(); ++i) {
            entries.push_back(Items().Get(i));
        }
    }
    PrependToHistory(entries, text, HistoryCount);
    ReplaceList(entries);
    if (!entries.empty()) {
        SetItemIndex(0);
    }
    // With a count of zero the entry itself goes; the box keeps showing the text.
    if (Text() != text) {
        SetText(text);
    }
    SaveHistory();
}

void THistoryComboBox::SaveHistory() {
    if (!HasStoreKey()) {
        return;
    }
    TRegistry registry;
    const std::string path = KeyPath();
    registry.DeleteKey(path);
    if (!registry.OpenKey(path, true)) {
        return;
    }
    TStrings& items = Items();
    for (int i = 0; i < items.Count(); ++i) {
        registry.WriteString(std::to_string(i), items.Get(i));
    }
    registry.CloseKey();
}

void THistoryComboBox::ClearHistory() {
    Items().Clear();
    SaveHistory();
}

}  // namespace kestrum
