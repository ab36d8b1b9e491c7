#include "components/HistoryComboBox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

const std::string kSettingsKey = "Software\\ORVELT\\Kestrum\\";
const std::string kListKey = "Software\\ORVELT\\Kestrum\\TgtFNameHistory";

std::vector<std::string> ListOf(THistoryComboBox& box) {
    std::vector<std::string> list;
    for (int i = 0; i < box.Items().Count(); ++i) {
        list.push_back(box.Items().Get(i));
    }
    return list;
}

bool KeyExists(const std::string& path) {
    TRegistry registry;
    return registry.OpenKey(path, false);
}

// Every numbered value 0..31 that exists in the key, by number.
std::map<int, std::string> StoredValues(const std::string& path) {
    std::map<int, std::string> values;
    TRegistry registry;
    if (!registry.OpenKey(path, false)) {
        return values;
    }
    for (int i = 0; i < 32; ++i) {
        if (registry.ValueExists(std::to_string(i))) {
            values[i] = registry.ReadString(std::to_string(i));
        }
    }
    return values;
}

void StoreStrings(const std::string& path, const std::map<std::string, std::string>& values) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(path, true));
    for (const auto& [name, text] : values) {
        registry.WriteString(name, text);
    }
}

// Each test gets a store file of its own, which starts out missing.
class HistoryComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = dir_.Path("registry.reg");
        setenv("KESTRUM_REGISTRY", store_.c_str(), 1);
        box_ = std::make_unique<THistoryComboBox>(nullptr);
    }
    void TearDown() override { box_.reset(); }

    // The main window's set-up.
    THistoryComboBox& FileHistory() {
        box_->SetRegKey("Software\\ORVELT\\Kestrum");
        box_->SetSubKey("TgtFNameHistory");
        return *box_;
    }
    void Add(const std::string& text) {
        box_->SetText(text);
        box_->AddHistory();
    }

    test::TempDir dir_;
    fs::path store_;
    std::unique_ptr<THistoryComboBox> box_;
};

TEST_F(HistoryComboBoxTest, StartsWithTenEntriesAndNoKey) {
    EXPECT_EQ(box_->GetHistoryCount(), 10);
    EXPECT_EQ(box_->GetRegistryKey(), "");
    EXPECT_EQ(box_->GetSubKey(), "");
    Add("a");
    Add("b");
    box_->SetHistoryCount(1);  // applies from the next AddHistory on
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"b", "a"}));
}

TEST_F(HistoryComboBoxTest, SetRegKeyEndsThePathWithOneBackslash) {
    const struct {
        std::string given, stored;
    } cases[] = {
        {"Software\\ORVELT\\Kestrum", "Software\\ORVELT\\Kestrum\\"},
        {"Software\\ORVELT\\Kestrum\\", "Software\\ORVELT\\Kestrum\\"},
        {"", "\\"},
        {"\\", "\\"},
        {"\\Software", "\\Software\\"},
        {"Software\\\\", "Software\\\\"},
        {"設定", "設定\\"},
    };
    for (const auto& c : cases) {
        box_->SetRegKey(c.given);
        EXPECT_EQ(box_->GetRegistryKey(), c.stored) << "given: " << c.given;
    }
}

TEST_F(HistoryComboBoxTest, RepeatedTextMovesToTopAndIsStoredOnce) {
    StoreStrings("Software\\ORVELT\\Kestrum", {{"TgtFName", "/data/x.bin"}});
    FileHistory();
    Add("a");
    Add("b");
    Add("a");
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(box_->ItemIndex(), 0);
    EXPECT_EQ(box_->Text(), "a");
    EXPECT_EQ(StoredValues(kListKey), (std::map<int, std::string>{{0, "a"}, {1, "b"}}));

    // Deleting the list's key leaves the settings key around it alone.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\ORVELT\\Kestrum", false));
    EXPECT_EQ(registry.ReadString("TgtFName"), "/data/x.bin");
}

TEST_F(HistoryComboBoxTest, KeepsTheMostRecentHistoryCountEntries) {
    FileHistory();
    for (int i = 1; i <= 11; ++i) {
        Add("file" + std::to_string(i));
        EXPECT_EQ(StoredValues(kListKey).count(10), 0u) << "after entry " << i;
    }
    std::map<int, std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected[i] = "file" + std::to_string(11 - i);
    }
    EXPECT_EQ(StoredValues(kListKey), expected);
    EXPECT_EQ(box_->Items().Count(), 10);
    EXPECT_EQ(box_->Items().Get(9), "file2");
}

TEST_F(HistoryComboBoxTest, BlankTextsAddNothing) {
    FileHistory();
    const std::vector<std::string> blanks = {"", " ", "  \t\r\n", std::string("\0 \x1f", 3)};
    for (const auto& blank : blanks) {
        Add(blank);
        EXPECT_EQ(box_->Items().Count(), 0) << "text of " << blank.size() << " bytes";
    }
    EXPECT_FALSE(fs::exists(store_));
}

TEST_F(HistoryComboBoxTest, BlanksAroundTextAndWideBlanksAreKept) {
    FileHistory();
    const std::vector<std::string> texts = {" a", "a ", "\tb\n", "\u3000", "\x7f", "a"};
    for (const auto& text : texts) {
        Add(text);
    }
    EXPECT_EQ(ListOf(*box_), std::vector<std::string>(texts.rbegin(), texts.rend()));
    EXPECT_EQ(StoredValues(kListKey).at(5), " a");
}

TEST_F(HistoryComboBoxTest, LetterCaseMakesDifferentEntries) {
    FileHistory();
    Add("/Data/File.bin");
    Add("/data/file.bin");
    Add("/DATA/FILE.BIN");
    EXPECT_EQ(ListOf(*box_),
              (std::vector<std::string>{"/DATA/FILE.BIN", "/data/file.bin", "/Data/File.bin"}));
}

TEST_F(HistoryComboBoxTest, EveryEqualEntryIsRemoved) {
    StoreStrings(kListKey, {{"0", "a"}, {"1", "b"}, {"2", "a"}, {"3", "c"}, {"4", "a"}});
    FileHistory().LoadHistory();
    ASSERT_EQ(box_->Items().Count(), 5);
    Add("a");
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(StoredValues(kListKey), (std::map<int, std::string>{{0, "a"}, {1, "b"}, {2, "c"}}));
}

TEST_F(HistoryComboBoxTest, WithoutRegistryKeyTheListStaysInMemory) {
    box_->SetSubKey("TgtFNameHistory");
    Add("a");
    Add("b");
    box_->SaveHistory();
    box_->LoadHistory();
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"b", "a"}));
    box_->ClearHistory();
    EXPECT_EQ(box_->Items().Count(), 0);
    EXPECT_FALSE(fs::exists(store_));
}

TEST_F(HistoryComboBoxTest, EmptyRegistryKeyPutsTheListBelowTheRoot) {
    box_->SetRegKey("");
    box_->SetSubKey("Recent");
    Add("a");
    EXPECT_EQ(StoredValues("\\Recent"), (std::map<int, std::string>{{0, "a"}}));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Recent", false));
    EXPECT_EQ(registry.CurrentPath(), "Recent");
}

TEST_F(HistoryComboBoxTest, ComponentNameNamesTheKeyWithoutSubKey) {
    box_->SetName("HCBoxTgtFile");
    box_->SetRegKey(kSettingsKey);
    Add("a");
    EXPECT_EQ(StoredValues(kSettingsKey + "HCBoxTgtFile"), (std::map<int, std::string>{{0, "a"}}));

    box_->SetSubKey("TgtFNameHistory");
    box_->LoadHistory();  // a key that does not exist leaves the list as it is
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"a"}));
}

// With neither SubKey nor a name the path would be RegistryKey itself; saving
// must not delete the settings key (or, below "\", every key there is).
TEST_F(HistoryComboBoxTest, WithoutAnyKeyNameNothingIsDeleted) {
    StoreStrings("Software\\ORVELT\\Kestrum", {{"TgtFName", "/data/x.bin"}, {"0", "kept"}});
    ASSERT_EQ(box_->Name(), "");
    for (const auto& key : {kSettingsKey, std::string("\\")}) {
        box_->SetRegKey(key);
        Add("a");
        box_->ClearHistory();
        box_->LoadHistory();
        EXPECT_EQ(box_->Items().Count(), 0);
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\ORVELT\\Kestrum", false));
    EXPECT_EQ(registry.ReadString("TgtFName"), "/data/x.bin");
    EXPECT_EQ(registry.ReadString("0"), "kept");
}

TEST_F(HistoryComboBoxTest, GapsInStoredNumbersCloseUpOnTheNextSave) {
    StoreStrings(kListKey, {{"0", "zero"}, {"2", "two"}, {"3", "three"}});
    FileHistory();
    box_->SetText("typed");
    box_->LoadHistory();
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"zero", "two", "three"}));
    EXPECT_EQ(box_->Text(), "typed");

    Add("new");
    EXPECT_EQ(StoredValues(kListKey),
              (std::map<int, std::string>{{0, "new"}, {1, "zero"}, {2, "two"}, {3, "three"}}));
}

TEST_F(HistoryComboBoxTest, LoadReadsOnlyHistoryCountNumbers) {
    StoreStrings(kListKey, {{"0", "a"}, {"1", "b"}, {"2", "c"}, {"10", "beyond"}});
    FileHistory();
    box_->SetHistoryCount(2);
    box_->LoadHistory();
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"a", "b"}));
    box_->SetHistoryCount(11);
    box_->LoadHistory();
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"a", "b", "c", "beyond"}));
}

TEST_F(HistoryComboBoxTest, StoredTextsComeBackExactly) {
    const std::vector<std::string> texts = {"C:\\Data\\\"quoted\".bin", "/tmp/line\nfeed",
                                            "/home/ユーザー/データ.bin", ""};
    StoreStrings(kListKey, {{"0", texts[0]}, {"1", texts[1]}, {"2", texts[2]}, {"3", texts[3]}});
    FileHistory().LoadHistory();
    EXPECT_EQ(ListOf(*box_), texts);
    Add("/last");
    THistoryComboBox other(nullptr);
    other.SetRegKey(kSettingsKey);
    other.SetSubKey("TgtFNameHistory");
    other.LoadHistory();
    EXPECT_EQ(ListOf(other), ListOf(*box_));
}

TEST_F(HistoryComboBoxTest, AddHistoryFiresNoChangeEvent) {
    int changes = 0;
    box_->OnChange = [&changes] { ++changes; };
    FileHistory();
    Add("a");
    Add("b");
    Add("a");  // deletes an entry, inserts and selects
    box_->SetHistoryCount(1);
    Add("c");  // cuts the list
    box_->ClearHistory();
    box_->LoadHistory();
    EXPECT_EQ(changes, 0);
}

TEST_F(HistoryComboBoxTest, ValueOfAnotherTypeStopsLoadWithEarlierEntriesKept) {
    FileHistory();
    Add("previous");  // replaced by the load, up to the failure
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kListKey, false));
        registry.WriteString("0", "first");
        registry.WriteInteger("1", 7);
        registry.WriteString("2", "third");
    }
    EXPECT_THROW(box_->LoadHistory(), ERegistryException);
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"first"}));
    // The access object was released: the store can be changed again.
    Add("next");
    EXPECT_EQ(StoredValues(kListKey), (std::map<int, std::string>{{0, "next"}, {1, "first"}}));
}

// Two windows on one store: each adds on top of what the other stored, so
// neither loses the other's entries; the count still holds.
TEST_F(HistoryComboBoxTest, TwoBoxesOnOneStoreKeepEachOthersEntries) {
    StoreStrings(kListKey, {{"0", "old"}});
    FileHistory().LoadHistory();
    THistoryComboBox other(nullptr);
    other.SetRegKey(kSettingsKey);
    other.SetSubKey("TgtFNameHistory");
    other.SetHistoryCount(3);
    other.LoadHistory();

    Add("first");
    other.SetText("second");
    other.AddHistory();
    EXPECT_EQ(ListOf(other), (std::vector<std::string>{"second", "first", "old"}));
    Add("old");  // moves up, also past the other box's entry
    EXPECT_EQ(ListOf(*box_), (std::vector<std::string>{"old", "second", "first"}));
    other.SetText("third");
    other.AddHistory();
    EXPECT_EQ(StoredValues(kListKey),
              (std::map<int, std::string>{{0, "third"}, {1, "old"}, {2, "second"}}));
}

TEST_F(HistoryComboBoxTest, ClearHistoryKeepsTheTextAndStoresAnEmptyKey) {
    FileHistory();
    Add("a");
    Add("b");
    box_->SetText("typed");
    box_->ClearHistory();
    EXPECT_EQ(box_->Items().Count(), 0);
    EXPECT_EQ(box_->Text(), "typed");
    EXPECT_TRUE(KeyExists(kListKey));
    EXPECT_TRUE(StoredValues(kListKey).empty());
}

TEST_F(HistoryComboBoxTest, HistoryCountOfZeroOrLessKeepsNoEntries) {
    FileHistory();
    for (const int count : {0, -1, -2147483647 - 1}) {
        Add("a");
        box_->SetHistoryCount(count);
        Add("b");
        EXPECT_EQ(box_->Items().Count(), 0) << count;
        EXPECT_EQ(box_->Text(), "b") << count;
        EXPECT_TRUE(KeyExists(kListKey));
        EXPECT_TRUE(StoredValues(kListKey).empty());
        StoreStrings(kListKey, {{"0", "stored"}});
        box_->LoadHistory();
        EXPECT_EQ(box_->Items().Count(), 0) << count;
        box_->SetHistoryCount(10);
    }
}

}  // namespace
}  // namespace kestrum
