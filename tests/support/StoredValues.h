// Values written straight into the settings store, as a hand-edited store or
// an older version may hold them: each name with a string or an integer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Registry.h"

namespace kestrum::test {

using TStored = std::variant<std::string, std::int32_t>;
using TStoredValues = std::vector<std::pair<std::string, TStored>>;

inline void StoreValues(const std::string& key, const TStoredValues& values) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    for (const auto& [name, value] : values) {
        if (auto* text = std::get_if<std::string>(&value)) {
            registry.WriteString(name, *text);
        } else {
            registry.WriteInteger(name, std::get<std::int32_t>(value));
        }
    }
    registry.CloseKey();
}

// All six inputs, each readable.
inline const TStoredValues kFullStoredInputs = {{"TgtFName", std::string("f.bin")},
                                                {"Endian", 1},
                                                {"Unit", 1},
                                                {"Sign", 1},
                                                {"BeginAddr", std::string("10")},
                                                {"EndAddr", std::string("1F")}};

// The values with the one named given another value.
inline TStoredValues WithValue(TStoredValues values, const std::string& name, TStored value) {
    for (auto& entry : values) {
        if (entry.first == name) {
            entry.second = value;
        }
    }
    return values;
}

}  // namespace kestrum::test
