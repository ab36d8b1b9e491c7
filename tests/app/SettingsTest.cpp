// The six inputs stored when the window hides and restored when it shows.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "platform/Registry.h"
#include "tests/support/StoredValues.h"

namespace kestrum::test {
namespace {

struct TShownInputs {
    std::string file;
    int endian, unit, sign;
    std::string begin, end;
    bool operator==(const TShownInputs&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TShownInputs& in) {
    return out << "{\"" << in.file << "\", " << in.endian << ", " << in.unit << ", " << in.sign
               << ", \"" << in.begin << "\", \"" << in.end << "\"}";
}

TShownInputs Shown(const TFormKestrum& form) {
    return {form.HCBoxTgtFile->Text(),    form.RGroupEndian->ItemIndex(),
            form.RGroupUnit->ItemIndex(), form.RGroupSign->ItemIndex(),
            form.EditBeginAddr->Text(),   form.EditEndAddr->Text()};
}

const TShownInputs kDesign{"", 0, 0, 0, "0", "0"};

class SettingsTest : public WindowTest {
protected:
    static void Store(const TStoredValues& values) { StoreValues(kSettingsKey, values); }
};

TEST_F(SettingsTest, FirstRunCreatesTheKeyAndKeepsTheDesignValues) {
    auto form = OpenWindow();
    EXPECT_EQ(Shown(*form), kDesign);
    TRegistry registry;
    EXPECT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_FALSE(registry.ValueExists("TgtFName"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SettingsTest, WhatOneWindowStoresTheNextOneShows) {
    const std::string file = WriteFile("data.bin", {1, 2, 3, 4});
    {
        auto form = OpenWindow();
        SetInputs(*form, file, 2, 1, "0", "zz");  // an invalid address is kept as typed
        form->RGroupSign->SetItemIndex(-1);
        form->Hide();
    }
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
        EXPECT_EQ(registry.ReadString("TgtFName"), file);
        EXPECT_EQ(registry.ReadInteger("Endian"), 1);
        EXPECT_EQ(registry.ReadInteger("Unit"), 2);
        EXPECT_EQ(registry.ReadInteger("Sign"), -1);
        EXPECT_EQ(registry.ReadString("EndAddr"), "zz");
    }
    auto second = OpenWindow();
    EXPECT_EQ(Shown(*second), (TShownInputs{file, 1, 2, -1, "0", "zz"}));
    // The restored inputs are validated and previewed at once.
    EXPECT_EQ(second->LabelFName->FontColor(), clWindowText);
    EXPECT_EQ(second->LabelBeginData->Caption(), "");
    EXPECT_TRUE(boxes_.empty());
}

// kestrum FILE: the file named on the command line takes the stored one's
// place, with its preview, and goes to the top of the history as a chosen
// file does; the other stored inputs stay.
TEST_F(SettingsTest, AStartFileTakesTheStoredFilesPlaceWithItsPreview) {
    const std::string stored = WriteFile("stored.bin", {9, 9, 9, 9});
    const std::string named = WriteFile("named.bin", {0x12, 0x34, 0x56, 0x78});
    Store({{"TgtFName", stored},
           {"Endian", 0},
           {"Unit", 1},
           {"Sign", 0},
           {"BeginAddr", "0"},
           {"EndAddr", "3"}});
    auto form = std::make_unique<TFormKestrum>();
    Application->HandleEvent(form->OnCreate);
    form->SetStartFile(named);
    form->Show();
    Application->ProcessMessages();
    EXPECT_EQ(Shown(*form), (TShownInputs{named, 0, 1, 0, "0", "3"}));
    EXPECT_EQ(form->LabelBeginData->Caption(), "12 34 ");
    EXPECT_EQ(form->LabelEndData->Caption(), "56 78 ");
    ASSERT_GT(form->HCBoxTgtFile->Items().Count(), 0);
    EXPECT_EQ(form->HCBoxTgtFile->Items().Get(0), named);
    EXPECT_TRUE(boxes_.empty());
}

// The folder a window is started in, put back when the test ends.
class TStartFolder {
public:
    explicit TStartFolder(const std::filesystem::path& folder) { Enter(folder); }
    ~TStartFolder() { std::filesystem::current_path(before_); }
    void Enter(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    // A name in it as the system spells the folder (links resolved).
    static std::string Full(const std::string& name) {
        return (std::filesystem::current_path() / name).string();
    }

private:
    std::filesystem::path before_ = std::filesystem::current_path();
};

// A name typed without a folder is summed, shown, kept in the history and
// stored by its full name: a window started from another folder, which has a
// file of that name too, still shows the first one.
TEST_F(SettingsTest, ATypedNameIsStoredByItsFullNameForAWindowStartedElsewhere) {
    std::filesystem::create_directory(Path("first"));
    std::filesystem::create_directory(Path("second"));
    WriteFile("first/fw.bin", {0x12, 0x34, 0x56, 0x78});
    WriteFile("second/fw.bin", {1, 2});
    TStartFolder folder(Path("first"));
    const std::string first = TStartFolder::Full("fw.bin");
    {
        auto form = OpenWindow();
        SetInputs(*form, "fw.bin", 0, 0, "0", "3");
        EXPECT_EQ(form->HCBoxTgtFile->Text(), "fw.bin");  // as typed until the sum
        RunSum(*form);
        EXPECT_EQ(form->LabelSumDec->Caption(), "276");
        EXPECT_EQ(form->HCBoxTgtFile->Text(), first);
        form->Hide();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_EQ(registry.ReadString("TgtFName"), first);
    ASSERT_TRUE(registry.OpenKey(kHistoryKey, false));
    EXPECT_EQ(registry.ReadString("0"), first);

    folder.Enter(Path("second"));
    auto again = OpenWindow();
    EXPECT_EQ(again->HCBoxTgtFile->Text(), first);
    EXPECT_EQ(again->LabelBeginData->Caption(), "12 ");
    EXPECT_EQ(again->LabelEndData->Caption(), "78 ");
    EXPECT_TRUE(boxes_.empty());
}

// A relative name stored by an earlier version cannot be told which folder it
// meant: it is shown and stored as it is until the user changes it; typed over
// without a sum, the new name is stored by its full name.
TEST_F(SettingsTest, AStoredRelativeNameIsKeptAndOneTypedOverItIsStoredFull) {
    WriteFile("fw.bin", {1, 2});
    TStartFolder folder(Path("."));
    Store({{"TgtFName", std::string("fw.bin")}});
    for (const char* typed : {"", "dump.bin"}) {
        SCOPED_TRACE(typed);
        {
            auto form = OpenWindow();
            EXPECT_EQ(form->HCBoxTgtFile->Text(), "fw.bin");
            if (*typed) {
                SetFileText(*form, typed);
            }
            form->Hide();
        }
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
        EXPECT_EQ(registry.ReadString("TgtFName"), *typed ? TStartFolder::Full(typed) : "fw.bin");
    }
}

// Far longer than an edit takes by default: forty thousand leading zeros
// make a valid address, and an invalid text is kept as typed, whatever its
// length.
TEST_F(SettingsTest, LongAddressTextsComeBackWhole) {
    const std::string file = WriteFile("data.bin", {1, 2, 3, 4});
    const std::string begin = std::string(40000, '0') + "1";
    const std::string end(300000, 'z');
    Store({{"TgtFName", file},
           {"Endian", 0},
           {"Unit", 0},
           {"Sign", 0},
           {"BeginAddr", begin},
           {"EndAddr", end}});
    {
        auto form = OpenWindow();
        EXPECT_EQ(form->EditBeginAddr->Text(), begin);
        EXPECT_EQ(form->EditEndAddr->Text(), end);
        EXPECT_EQ(form->Parameters().BeginAddress, 1);
        form->Hide();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_EQ(registry.ReadString("BeginAddr"), begin);
    EXPECT_EQ(registry.ReadString("EndAddr"), end);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SettingsTest, LoadStopsAtTheFirstUnreadableValue) {
    const TStoredValues& full = kFullStoredInputs;
    auto with = [&](const std::string& name, TStored value) {
        return WithValue(full, name, value);
    };
    struct Case {
        const char* what;
        TStoredValues stored;
        TShownInputs shown;
    };
    const Case cases[] = {
        {"all six", full, {"f.bin", 1, 1, 1, "10", "1F"}},
        {"unit beyond the last item", with("Unit", 7), {"f.bin", 1, 2, 1, "10", "1F"}},
        {"unit below -1", with("Unit", -5), {"f.bin", 1, -1, 1, "10", "1F"}},
        {"endian stored as a string",
         with("Endian", std::string("x")),
         {"f.bin", 0, 0, 0, "0", "0"}},
        {"file name stored as an integer", with("TgtFName", 5), kDesign},
        // A string ends at its first NUL, as the registry's string read gives it.
        {"file name holding a NUL",
         with("TgtFName", std::string("f.bin\0x", 7)),
         {"f.bin", 1, 1, 1, "10", "1F"}},
        {"sign missing", {full[0], full[1], full[2]}, {"f.bin", 1, 1, 0, "0", "0"}},
        {"address not hexadecimal",
         with("BeginAddr", std::string(" -x ")),
         {"f.bin", 1, 1, 1, " -x ", "1F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TRegistry registry;
            registry.DeleteKey(kSettingsKey);
        }
        Store(c.stored);
        auto form = OpenWindow();
        EXPECT_EQ(Shown(*form), c.shown);
    }
    EXPECT_TRUE(boxes_.empty());
}

// A hand-edited store without a unit choice: the existing file is judged as
// valid, the range is what gets marked, and the Sum names the missing choice.
TEST_F(SettingsTest, StoredUnitBelowMinusOneIsRefusedAtTheRange) {
    const std::string file = WriteFile("data.bin", {1, 2, 3, 4});
    Store({{"TgtFName", file},
           {"Endian", 0},
           {"Unit", -5},
           {"Sign", 0},
           {"BeginAddr", std::string("0")},
           {"EndAddr", std::string("3")}});
    auto form = OpenWindow();
    ASSERT_EQ(form->RGroupUnit->ItemIndex(), -1);
    EXPECT_EQ(form->LabelFName->FontColor(), clWindowText);
    EXPECT_EQ(form->LabelBeginAddr->FontColor(), clRed);
    EXPECT_EQ(form->LabelEndAddr->FontColor(), clRed);
    EXPECT_EQ(form->LabelBeginData->Caption(), "");

    RunSum(*form);
    EXPECT_EQ(boxes_, (std::vector<TShownBox>{{"ユニットを選択して下さい。", "Kestrum", 0x30}}));
    EXPECT_EQ(form->LabelSumDec->Caption(), "");

    form->RGroupUnit->SetItemIndex(1);  // choosing a unit makes the range valid
    EXPECT_EQ(form->LabelBeginAddr->FontColor(), clWindowText);
    EXPECT_EQ(form->LabelBeginData->Caption(), "01 02 ");
}

// A Linux file name need not be UTF-8: its bytes name the file through the
// window, its sum and the next start.
TEST_F(SettingsTest, FileNameThatIsNotUtf8KeepsItsBytes) {
    const std::string file = WriteFile("\xFF\xFE.bin", {1, 2});
    Store({{"TgtFName", file},
           {"Endian", 0},
           {"Unit", 0},
           {"Sign", 0},
           {"BeginAddr", std::string("0")},
           {"EndAddr", std::string("1")}});
    {
        auto form = OpenWindow();
        EXPECT_EQ(form->HCBoxTgtFile->Text(), file);
        RunSum(*form);
        EXPECT_EQ(form->LabelSumDec->Caption(), "3");
        form->Hide();
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    EXPECT_EQ(registry.ReadString("TgtFName"), file);
    ASSERT_TRUE(registry.OpenKey(kHistoryKey, false));
    EXPECT_EQ(registry.ReadString("0"), file);
    EXPECT_TRUE(boxes_.empty());
}

// What goes wrong with the store is told once in the run, in a warning box
// captioned with the program's name, also when a sum and the close meet the
// same trouble again.
TEST_F(SettingsTest, StoreTroubleIsToldOnceInABox) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    const std::string full = header + "[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]\n" +
                             "\"TgtFName\"=\"\"\n\"Endian\"=dword:00000000\n" +
                             "\"Unit\"=dword:00000000\n\"Sign\"=dword:00000000\n" +
                             "\"BeginAddr\"=\"0\"\n\"EndAddr\"=\"0\"\n\n";
    const std::string setAside =
        "設定ファイルが壊れていたため、次のファイルに移しました。設定は初期値に戻ります。\n\n";
    const std::string cannotSave = "設定を保存できません。\n\n";
    struct Case {
        const char* what;
        std::string stored;
        mode_t mode;
        bool blockSaveAfterShow;  // a folder where the save puts its temporary file
        bool toldAtShow;
        // {store}, {aside} and {dir} stand for the file names and the folder.
        // Japanese as the window, the system's own wording on a line of its own.
        std::string text;
        mode_t folderMode = 0755;
    };
    const Case cases[] = {
        {"working store", full, 0644, false, false, ""},
        {"damaged store", header + "junk\n", 0644, false, true, setAside + "{aside}"},
        {"write-protected store", full, 0444, false, true,
         cannotSave + "設定ファイル {store} は書き込み禁止です。"},
        {"save fails later", full, 0644, true, false,
         cannotSave + "一時ファイル {store}.tmp を消せません。\nIs a directory"},
        {"write-protected folder", full, 0644, false, false,
         cannotSave + "設定フォルダー {dir} は書き込み禁止です。", 0500},
        // A reading of the wrong type beside a fill out of range: both
        // replaced by their defaults, and named.
        {"stored values ignored",
         full.substr(0, full.size() - 1) + "\"Reading\"=\"2\"\n\"Fill\"=\"G\"\n\n", 0644, false,
         true,
         "保存されていた設定の値を使えなかったため、初期値に戻しました。\n\n"
         "設定の値「Reading」は 32 ビットの整数ではありません。\n"
         "設定の値「Fill」は範囲外です（\"G\"）。"},
    };
    const std::string data = WriteFile("data.bin", {1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.clear();
        std::filesystem::remove_all(storeFile_ + ".tmp");
        std::ofstream(storeFile_, std::ios::trunc) << c.stored;
        chmod(storeFile_.c_str(), c.mode);
        chmod(dir_.Root().c_str(), c.folderMode);

        auto form = OpenWindow();
        EXPECT_EQ(boxes_.size(), c.toldAtShow ? 1u : 0u);
        if (c.blockSaveAfterShow) {
            std::filesystem::create_directory(storeFile_ + ".tmp");
        }
        SetInputs(*form, data, 0, 0, "0", "1");
        form->ButtonGoClick();
        WaitForSum(*form);
        form->Hide();

        chmod(dir_.Root().c_str(), 0755);
        std::string text = c.text;
        if (auto at = text.find("{store}"); at != std::string::npos) {
            text.replace(at, 7, storeFile_);
        }
        if (auto at = text.find("{dir}"); at != std::string::npos) {
            text.replace(at, 5, dir_.Root().string());
        }
        if (auto at = text.find("{aside}"); at != std::string::npos) {
            for (const auto& entry : std::filesystem::directory_iterator(dir_.Root())) {
                if (entry.path().string().rfind(storeFile_ + ".corrupt-", 0) == 0) {
                    text.replace(at, 7, entry.path().string());
                    std::filesystem::remove(entry.path());
                    break;
                }
            }
        }
        if (text.empty()) {
            EXPECT_TRUE(boxes_.empty());
        } else {
            EXPECT_EQ(boxes_, (std::vector<TShownBox>{{text, "Kestrum", 0x30}}));
        }
        chmod(storeFile_.c_str(), 0644);
    }
}

}  // namespace
}  // namespace kestrum::test
