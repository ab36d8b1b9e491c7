// An editable combo box that keeps a most-recently-used list of the texts its
// owner adds, stored in the settings store below HKEY_CURRENT_USER as string
// values "0", "1", ... (0 the most recent) of the key RegistryKey + SubKey.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace kestrum {

class THistoryComboBox : public TComboBox {
public:
    explicit THistoryComboBox(TWinControl* parent);
    ~THistoryComboBox() override;

    std::int32_t GetHistoryCount() const { return HistoryCount; }
    void SetHistoryCount(std::int32_t count) { HistoryCount = count; }
    const std::string& GetRegistryKey() const { return RegistryKey; }
    // Stores the path with a trailing "\" (an empty text becomes "\").
    void SetRegKey(const std::string& key);
    const std::string& GetSubKey() const { return SubKey; }
    void SetSubKey(const std::string& subKey) { SubKey = subKey; }

    // Store failures while values are read or written are not caught here: the
    // ERegistryException reaches the caller.
    void LoadHistory();   // replaces the list with the stored one
    void AddHistory();    // puts the current text on top and stores the list
    void SaveHistory();   // stores the list, replacing what was stored
    void ClearHistory();  // empties the list (the text stays) and stores it

private:
    std::string LeafName() const;  // SubKey, or the component's name when SubKey is empty
    std::string KeyPath() const;
    bool HasStoreKey() const;
    // Appends the stored entries in order; false when there is no stored list.
    // A value that cannot be read raises, with the entries before it appended.
    bool ReadStoredList(std::vector<std::string>& entries) const;
    void ReplaceList(const std::vector<std::string>& entries);

    std::int32_t HistoryCount = 10;
    std::string RegistryKey;
    std::string SubKey;
};

}  // namespace kestrum
