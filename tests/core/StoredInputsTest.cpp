// The six inputs in the settings store: read back in order up to the first
// value that cannot be read, and written as they are.
#include <optional>
#include <ostream>

#include "core/StoredInputs.h"
#include "platform/Registry.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/StoredValues.h"

namespace kestrum {

bool operator==(const TStoredInputs& a, const TStoredInputs& b) {
    return a.FileText == b.FileText && a.EndianIndex == b.EndianIndex &&
           a.UnitIndex == b.UnitIndex && a.SignIndex == b.SignIndex && a.BeginText == b.BeginText &&
           a.EndText == b.EndText;
}

void PrintTo(const TStoredInputs& in, std::ostream* out) {
    auto text = [&](const std::optional<std::string>& v) {
        *out << (v ? "\"" + *v + "\"" : std::string("-")) << ", ";
    };
    auto index = [&](const std::optional<int>& v) {
        *out << (v ? std::to_string(*v) : std::string("-")) << ", ";
    };
    *out << "{";
    text(in.FileText);
    index(in.EndianIndex);
    index(in.UnitIndex);
    index(in.SignIndex);
    text(in.BeginText);
    text(in.EndText);
    *out << "}";
}

namespace test {
namespace {

class StoredInputsTest : public CoreTest {
protected:
    void Store(const TStoredValues& values) { StoreValues(settingsKey_, values); }
};

// A missing string reads as empty, so the file field is emptied; the missing
// byte order then ends the load.
TEST_F(StoredInputsTest, FirstRunCreatesTheKeyAndReadsAnEmptyFileName) {
    TStoredInputs emptyFileName;
    emptyFileName.FileText = "";
    EXPECT_EQ(LoadStoredInputs(settingsKey_), emptyFileName);
    TRegistry registry;
    EXPECT_TRUE(registry.OpenKey(settingsKey_, false));
    EXPECT_FALSE(registry.ValueExists("TgtFName"));
}

TEST_F(StoredInputsTest, WhatIsSavedIsReadBack) {
    SaveStoredInputs(settingsKey_, Inputs("f.bin", 2, 1, "0", "zz", -1));
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(settingsKey_, false));
        EXPECT_EQ(registry.ReadString("TgtFName"), "f.bin");
        EXPECT_EQ(registry.ReadInteger("Endian"), 1);
        EXPECT_EQ(registry.ReadInteger("Unit"), 2);
        EXPECT_EQ(registry.ReadInteger("Sign"), -1);
        EXPECT_EQ(registry.ReadString("BeginAddr"), "0");
        EXPECT_EQ(registry.ReadString("EndAddr"), "zz");  // an invalid address as typed
    }
    EXPECT_EQ(LoadStoredInputs(settingsKey_), (TStoredInputs{"f.bin", 1, 2, -1, "0", "zz"}));
}

TEST_F(StoredInputsTest, LoadStopsAtTheFirstUnreadableValue) {
    const TStoredValues& full = kFullStoredInputs;
    auto with = [&](const std::string& name, TStored value) {
        return WithValue(full, name, value);
    };
    struct Case {
        const char* what;
        TStoredValues stored;
        TStoredInputs read;
    };
    constexpr auto none = std::nullopt;
    const Case cases[] = {
        {"all six", full, {"f.bin", 1, 1, 1, "10", "1F"}},
        {"unit beyond the last item, as stored", with("Unit", 7), {"f.bin", 1, 7, 1, "10", "1F"}},
        {"unit below -1, as stored", with("Unit", -5), {"f.bin", 1, -5, 1, "10", "1F"}},
        {"endian stored as a string",
         with("Endian", std::string("x")),
         {"f.bin", none, none, none, none, none}},
        {"file name stored as an integer",
         with("TgtFName", 5),
         {none, none, none, none, none, none}},
        // A string ends at its first NUL, as the registry's string read gives it.
        {"file name holding a NUL",
         with("TgtFName", std::string("f.bin\0x", 7)),
         {"f.bin", 1, 1, 1, "10", "1F"}},
        {"sign missing", {full[0], full[1], full[2]}, {"f.bin", 1, 1, none, none, none}},
        {"address not hexadecimal",
         with("BeginAddr", std::string(" -x ")),
         {"f.bin", 1, 1, 1, " -x ", "1F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TRegistry registry;
            registry.DeleteKey(settingsKey_);
        }
        Store(c.stored);
        EXPECT_EQ(LoadStoredInputs(settingsKey_), c.read);
    }
}

}  // namespace
}  // namespace test
}  // namespace kestrum
