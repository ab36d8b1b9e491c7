// TRegistry's key and value rules, seen through the public class.
#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/Registry.h"

namespace kestrum {
namespace {

using test::ReadText;
using test::StoreTest;
using test::WriteText;

const char kKey[] = "\\Software\\ORVELT\\Kestrum";

class RegistryTest : public StoreTest {};

TEST_F(RegistryTest, ValuesSurviveInAFreshObjectAndKeepTheirType) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("TgtFName", "/tmp/a\nb \"c\"\\d");
        reg.WriteString("Empty", "");
        reg.WriteInteger("Endian", 1);
        reg.WriteInteger("Unit", -5);
        reg.WriteInteger("Big", INT32_MIN);
        reg.CloseKey();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("TgtFName"), "/tmp/a\nb \"c\"\\d");
    EXPECT_EQ(reg.ReadString("Empty"), "");
    EXPECT_EQ(reg.ReadInteger("Endian"), 1);
    EXPECT_EQ(reg.ReadInteger("Unit"), -5);
    EXPECT_EQ(reg.ReadInteger("Big"), INT32_MIN);
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_FALSE(reg.ValueExists("Sign"));
}

TEST_F(RegistryTest, ReadsThatFail) {
    WriteText(store_,
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
              "\"Str\"=\"x\"\n\"Int\"=dword:00000007\n\"Bin\"=hex:01\n\"NoBytes\"=hex(2):\n"
              "\"Nul\"=\"a\\0b\"\n\"Bytes\"=\"\xFF\xFE\"\n\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadString("NoBytes"), "");  // no data reads as empty, whatever its type
    EXPECT_THROW(reg.ReadString("Int"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Bin"), ERegistryException);
    EXPECT_EQ(reg.ReadString("Nul"), "a");  // up to the first NUL, as the registry reads it
    EXPECT_EQ(reg.ReadString("Bytes"), "\xFF\xFE");  // not UTF-8, kept as it is
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Str"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Bin"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("NoBytes"), ERegistryException);
    EXPECT_TRUE(reg.ValueExists("Bin"));

    TRegistry none;  // no key open
    EXPECT_FALSE(none.ValueExists("Str"));
    EXPECT_THROW(none.ReadString("Str"), ERegistryException);
    EXPECT_THROW(none.ReadInteger("Int"), ERegistryException);
    EXPECT_THROW(none.WriteString("Str", "y"), ERegistryException);
    EXPECT_THROW(none.WriteInteger("Int", 1), ERegistryException);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheCaseFirstWritten) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("TgtFName", "a");
        reg.WriteString("TGTFNAME", "b");  // same value
        reg.WriteString("Straße", "c");    // non-ASCII bytes must match exactly
        reg.WriteString("STRASSE", "d");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\orvelt\\KESTRUM", false));
    EXPECT_EQ(reg.ReadString("tgtfname"), "b");
    EXPECT_EQ(reg.ReadString("straße"), "c");
    ASSERT_TRUE(reg.OpenKey("Sub", true));  // created below the stored spelling
    reg.CloseKey();
    EXPECT_EQ(ReadText(store_),
              "Windows Registry Editor Version 5.00\n"
              "; Kestrum settings, rewritten whole at each save\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\ORVELT]\n\n"
              "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n"
              "\"TgtFName\"=\"b\"\n\"Straße\"=\"c\"\n\"STRASSE\"=\"d\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum\\Sub]\n\n");
}

TEST_F(RegistryTest, PathsFromTheRootOrRelativeToTheOpenKey) {
    struct Case {
        const char* first;   // opened with canCreate, "" for none
        const char* second;  // then opened without
        const char* path;    // CurrentPath afterwards
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\ORVELT\\Kestrum\\TgtFNameHistory", true));
        ASSERT_TRUE(reg.OpenKey("\\TgtFNameHistory", true));
    }
    const Case cases[] = {
        {"", "\\Software\\ORVELT\\Kestrum\\", "Software\\ORVELT\\Kestrum"},
        {"", "Software\\\\ORVELT\\Kestrum\\TgtFNameHistory",
         "Software\\ORVELT\\Kestrum\\TgtFNameHistory"},
        {"", "\\\\TgtFNameHistory", "TgtFNameHistory"},
        {"\\Software\\ORVELT", "Kestrum", "Software\\ORVELT\\Kestrum"},
        {"\\Software\\ORVELT", "\\TgtFNameHistory", "TgtFNameHistory"},
        {"\\Software", "", "Software"},
    };
    for (const Case& c : cases) {
        TRegistry reg;
        if (*c.first) {
            ASSERT_TRUE(reg.OpenKey(c.first, true)) << c.first;
        }
        EXPECT_TRUE(reg.OpenKey(c.second, false)) << c.second;
        EXPECT_EQ(reg.CurrentPath(), c.path) << c.second;
    }
    TRegistry reg;
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_FALSE(reg.OpenKey("\\Software\\Missing", false));
    EXPECT_FALSE(reg.OpenKey("\\Software\\Bad\nName", true));
    EXPECT_EQ(reg.CurrentPath(), "");
}

TEST_F(RegistryTest, OpeningWithoutCreateWritesNothing) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    reg.CloseKey();
    EXPECT_TRUE(test::ListFolder(dir_).empty());
}

TEST_F(RegistryTest, DeleteKeyTakesValuesAndSubkeysAndKeepsTheRest) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\A\\Hist\\Deep\\Deeper", true));
        reg.WriteString("x", "1");
        ASSERT_TRUE(reg.OpenKey("\\A\\Hist", true));
        reg.WriteString("0", "first");
        ASSERT_TRUE(reg.OpenKey("\\A\\Histogram", true));  // shares a prefix only
        ASSERT_TRUE(reg.OpenKey("\\A", true));
        reg.WriteString("keep", "yes");
    }
    {
        TRegistry reg;
        EXPECT_TRUE(reg.DeleteKey("\\a\\HIST"));
        EXPECT_FALSE(reg.DeleteKey("\\A\\Hist"));  // already gone
        EXPECT_FALSE(reg.DeleteKey("\\Nowhere"));
        EXPECT_FALSE(reg.DeleteKey("\\"));  // names no key
        EXPECT_FALSE(reg.DeleteKey(""));
        EXPECT_FALSE(reg.OpenKey("\\A\\Hist\\Deep", false));
    }
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\A\\Hist", false));
    EXPECT_FALSE(reg.OpenKey("\\A\\Hist\\Deep\\Deeper", false));
    EXPECT_TRUE(reg.OpenKey("\\A\\Histogram", false));
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_EQ(reg.ReadString("keep"), "yes");
}

// The history component's save: delete, reopen with create, write, close, all
// on one object.
TEST_F(RegistryTest, DeleteThenRecreateInOneObject) {
    const std::string key = "\\Software\\ORVELT\\Kestrum\\TgtFNameHistory";
    for (const char* round : {"old", "new"}) {
        TRegistry reg;
        reg.DeleteKey(key);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString("0", round);
        if (std::string(round) == "old") {
            reg.WriteString("1", "stale");
        }
        reg.CloseKey();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadString("0"), "new");
    EXPECT_FALSE(reg.ValueExists("1"));
}

TEST_F(RegistryTest, ChangesReachTheFileWhenClosedOrReleased) {
    auto reg = std::make_unique<TRegistry>();
    ASSERT_TRUE(reg->OpenKey(kKey, true));
    reg->WriteInteger("Endian", 1);
    EXPECT_EQ(ReadText(store_), "");  // not yet written
    reg->CloseKey();
    EXPECT_NE(ReadText(store_).find("\"Endian\"=dword:00000001"), std::string::npos);

    ASSERT_TRUE(reg->OpenKey(kKey, false));
    reg->WriteInteger("Unit", 2);
    reg.reset();  // released without CloseKey
    EXPECT_NE(ReadText(store_).find("\"Unit\"=dword:00000002"), std::string::npos);
}

TEST_F(RegistryTest, TwoObjectsOpenAtOnceKeepBothChanges) {
    TRegistry first;
    TRegistry second;
    ASSERT_TRUE(first.OpenKey(kKey, true));
    ASSERT_TRUE(second.OpenKey(kKey, true));
    first.WriteString("A", "1");
    second.WriteString("B", "2");
    first.CloseKey();
    second.CloseKey();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("A"), "1");
    EXPECT_EQ(reg.ReadString("B"), "2");
}

}  // namespace
}  // namespace kestrum
