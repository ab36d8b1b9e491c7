// Windows only: TRegistry on the real registry. Each test redirects
// HKEY_CURRENT_USER of this process to a fresh key of its own, so tests that
// run at once never meet.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace kestrum {
namespace {

const char kKey[] = "\\Software\\ORVELT\\Kestrum";

std::wstring WideAscii(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

class Win32RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_ = "Software\\KestrumTests\\" + std::to_string(::GetCurrentProcessId()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, WideAscii(sandbox_).c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &sandboxKey_, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, sandboxKey_), ERROR_SUCCESS);
    }
    void TearDown() override {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        ::RegCloseKey(sandboxKey_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, WideAscii(sandbox_).c_str());
    }

    // Sets a value through the API directly, as another program would.
    void SetRaw(const std::string& key, const std::string& name, DWORD type,
                const std::vector<BYTE>& data) {
        HKEY handle = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, WideAscii(key).c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExW(handle, WideAscii(name).c_str(), 0, type, data.data(),
                                   static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(handle);
    }

    // The type and raw bytes of a value as the API reports them.
    std::pair<DWORD, std::vector<BYTE>> GetRaw(const std::string& key, const std::string& name) {
        std::vector<BYTE> data(4096);
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, WideAscii(key).c_str(), WideAscii(name).c_str(),
                                 RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size),
                  ERROR_SUCCESS);
        data.resize(size);
        return {type, data};
    }

    std::string sandbox_;
    HKEY sandboxKey_ = nullptr;
};

TEST_F(Win32RegistryTest, StringsAreRegSzWithTheirZeroAndIntegersRegDword) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("TgtFName", "C:\\データ\\a.bin");
        reg.WriteString("Empty", "");
        reg.WriteInteger("Unit", -5);
    }
    const auto [nameType, name] = GetRaw(kKey + 1, "TgtFName");
    EXPECT_EQ(nameType, static_cast<DWORD>(REG_SZ));
    const std::wstring expected = L"C:\\\u30C7\u30FC\u30BF\\a.bin";
    ASSERT_EQ(name.size(), (expected.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(name.data())), expected);
    EXPECT_EQ(name[name.size() - 1], 0);
    EXPECT_EQ(name[name.size() - 2], 0);
    EXPECT_EQ(GetRaw(kKey + 1, "Empty").second, (std::vector<BYTE>{0, 0}));
    EXPECT_EQ(GetRaw(kKey + 1, "Unit"),
              (std::pair<DWORD, std::vector<BYTE>>{REG_DWORD, {0xFB, 0xFF, 0xFF, 0xFF}}));

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\orvelt\\KESTRUM", false));
    EXPECT_EQ(reg.ReadString("tgtfname"), "C:\\データ\\a.bin");
    EXPECT_EQ(reg.ReadInteger("UNIT"), -5);
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_FALSE(reg.ValueExists("Sign"));
}

// What other programs store: the text that a program on the Japanese code
// page wrote, strings without a terminating zero or with one inside, and
// values of other types (only those fail).
TEST_F(Win32RegistryTest, ValuesWrittenByOtherPrograms) {
    const std::string key = kKey + 1;
    std::wstring japanese(16, L'\0');
    const char shiftJis[] = "\x83\x74\x83\x40\x83\x43\x83\x8B";  // ファイル
    japanese.resize(::MultiByteToWideChar(932, 0, shiftJis, -1, japanese.data(), 16));
    const auto bytesOf = [](const std::wstring& text) {
        const auto* first = reinterpret_cast<const BYTE*>(text.c_str());
        return std::vector<BYTE>(first, first + (text.size()) * sizeof(wchar_t));
    };
    SetRaw(key, "Ansi", REG_SZ, bytesOf(japanese));  // with its zero
    SetRaw(key, "NoZero", REG_SZ, bytesOf(L"abc"));  // without one
    SetRaw(key, "Zeros", REG_SZ, bytesOf(std::wstring(L"ab\0\0", 4)));
    SetRaw(key, "Inside", REG_SZ, bytesOf(std::wstring(L"a\0b", 3)));
    SetRaw(key, "Dword", REG_DWORD, {7, 0, 0, 0});
    SetRaw(key, "Binary", REG_BINARY, {1});
    SetRaw(key, "NoBytes", REG_BINARY, {});
    SetRaw(key, "Short", REG_DWORD, {});

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Ansi"), "ファイル");
    EXPECT_EQ(reg.ReadString("NoZero"), "abc");
    EXPECT_EQ(reg.ReadString("Zeros"), "ab");
    EXPECT_EQ(reg.ReadString("Inside"), "a");  // up to its first zero, as the platform reads it
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadString("NoBytes"), "");  // no data reads as empty, whatever its type
    EXPECT_EQ(reg.ReadInteger("Dword"), 7);
    EXPECT_THROW(reg.ReadString("Dword"), ERegistryException);    // REG_DWORD as a string
    EXPECT_THROW(reg.ReadInteger("NoZero"), ERegistryException);  // REG_SZ as an integer
    EXPECT_THROW(reg.ReadString("Binary"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Binary"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Short"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);

    TRegistry none;  // no key open
    EXPECT_FALSE(none.ValueExists("Dword"));
    EXPECT_THROW(none.ReadString("Ansi"), ERegistryException);
    EXPECT_THROW(none.WriteInteger("Dword", 1), ERegistryException);
}

TEST_F(Win32RegistryTest, KeyPathsAndDeletingAKeyWithItsSubkeys) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\\\ORVELT\\Kestrum\\", true));
        EXPECT_EQ(reg.CurrentPath(), "Software\\ORVELT\\Kestrum");
        ASSERT_TRUE(reg.OpenKey("TgtFNameHistory\\Deep", true));  // below the open key
        EXPECT_EQ(reg.CurrentPath(), "Software\\ORVELT\\Kestrum\\TgtFNameHistory\\Deep");
        reg.WriteString("x", "1");
        ASSERT_TRUE(reg.OpenKey("\\Software\\ORVELT\\Kestrum\\TgtFNameHistory", false));
        reg.WriteString("0", "first");
        ASSERT_TRUE(reg.OpenKey("\\Software\\ORVELT\\Kestrum\\TgtFNameHistoryOld", true));
        EXPECT_FALSE(reg.OpenKey("\\Software\\Missing", false));
        EXPECT_FALSE(reg.OpenKey("\\Software\\Bad\nName", true));
        EXPECT_EQ(reg.CurrentPath(), "Software\\ORVELT\\Kestrum\\TgtFNameHistoryOld");
    }
    TRegistry reg;
    EXPECT_TRUE(reg.DeleteKey("\\software\\orvelt\\kestrum\\TGTFNAMEHISTORY"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\ORVELT\\Kestrum\\TgtFNameHistory"));  // gone
    EXPECT_FALSE(reg.DeleteKey("\\"));                                            // names no key
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_FALSE(reg.OpenKey("\\Software\\ORVELT\\Kestrum\\TgtFNameHistory\\Deep", false));
    EXPECT_TRUE(reg.OpenKey("\\Software\\ORVELT\\Kestrum\\TgtFNameHistoryOld", false));
    EXPECT_TRUE(reg.OpenKey(kKey, false));
}

// The file-name history as another program sees it: string values "0", "1", …
// in the history key, listed by the system's own reg tool.
TEST_F(Win32RegistryTest, HistoryValuesAsRegQueryListsThem) {
    const std::string history = std::string(kKey) + "\\TgtFNameHistory";
    for (const std::vector<std::string>& list :
         {std::vector<std::string>{"old", "stale", "gone"}, {"C:\\new file.bin", "old"}}) {
        TRegistry reg;  // as the history box stores its list
        reg.DeleteKey(history);
        ASSERT_TRUE(reg.OpenKey(history, true));
        for (std::size_t i = 0; i < list.size(); ++i) {
            reg.WriteString(std::to_string(i), list[i]);
        }
    }
    const std::string command =
        "reg query \"HKCU\\" + sandbox_ + "\\Software\\ORVELT\\Kestrum\\TgtFNameHistory\"";
    FILE* out = ::_popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> rows;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (text.find("REG_") != std::string::npos) {
            rows.push_back(text.substr(text.find_first_not_of(' ')));
        }
    }
    EXPECT_EQ(::_pclose(out), 0);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"0    REG_SZ    C:\\new file.bin", "1    REG_SZ    old"}));
}

}  // namespace
}  // namespace kestrum
