// Windows only: the open's share mode, the existence test by directory search,
// and names outside the ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Messages.h"
#include "engine/SumRun.h"
#include "engine/Validation.h"
#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace kestrum {
namespace {

const std::string kCannotOpen = "指定されたファイルを開けませんでした。";

std::wstring WideAscii(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The failure text of a sum of the whole of a 4-byte file, or "" on success.
std::string SumFailure(const std::string& name) {
    try {
        SumFile(TParam{name, false, false, 0, 3, 1});
    } catch (const ESumError& e) {
        return e.what();
    }
    return "";
}

HANDLE OpenShared(const std::string& name) {
    return ::CreateFileW(WideAscii(name).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32FileTest, NoSharingWhileEitherSideHoldsTheFile) {
    test::TempDir dir;
    const std::string file = dir.Write("data.bin", {1, 2, 3, 4});

    // Another program has it open, even one that shares everything: no sum.
    const HANDLE other = OpenShared(file);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SumFailure(file), kCannotOpen);
    ::CloseHandle(other);
    EXPECT_EQ(SumFailure(file), "");

    // While the sum holds it, nobody else can open it, and after it they can.
    {
        const TOpenFile held(file);
        const HANDLE blocked = OpenShared(file);
        EXPECT_EQ(blocked, INVALID_HANDLE_VALUE);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (blocked != INVALID_HANDLE_VALUE) {
            ::CloseHandle(blocked);
        }
    }
    const HANDLE after = OpenShared(file);
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    ::CloseHandle(after);
}

// A device has no addresses to sum: it cannot be opened, rather than end
// before the range does.
TEST(Win32FileTest, DevicesCannotBeOpened) {
    for (const char* name : {"NUL", "nul", "\\\\.\\NUL"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileOpenRead(name), kInvalidHandle);
        EXPECT_EQ(SumFailure(name), kCannotOpen);
    }
}

// The existence test judges the first entry that a directory search finds:
// wildcards pass when that entry is a file, and the open then fails.
TEST(Win32FileTest, WildcardNamesPassWhenTheirFirstMatchIsAFile) {
    test::TempDir dir;
    dir.Write("data.bin", {1, 2, 3, 4});
    std::filesystem::create_directory(dir.Root() / "folder");
    struct Case {
        const char* name;
        bool exists;
        std::int64_t size;  // a wildcard names no single file to measure
    };
    const Case cases[] = {
        {"data.bin", true, 4},  {"DATA.BIN", true, 4}, {"*.bin", true, -1},
        {"dat?.bin", true, -1}, {"d*", true, -1},      {"folder", false, -1},
        {"fold*", false, -1},   {"*.txt", false, -1},  {"folder\\", false, -1},
        {"", false, -1},
    };
    for (const Case& c : cases) {
        const std::string name = c.name[0] ? dir.Path(c.name) : std::string();
        EXPECT_EQ(FileExists(name), c.exists) << c.name;
        EXPECT_EQ(FileSize(name), c.size) << c.name;
    }

    TParam param;
    TInputs inputs;
    inputs.UnitIndex = 0;
    inputs.FileText = dir.Path("*.bin");
    // Moved in: GCC 12 for MinGW takes a short literal assigned to a string
    // for overlapping copies (-Wrestrict).
    inputs.BeginText = std::string("0");
    inputs.EndText = std::string("3");
    std::string error;
    EXPECT_TRUE(ValidateInput(param, inputs, &error)) << error;
    EXPECT_EQ(SumFailure(param.TargetFileName), kCannotOpen);
}

TEST(Win32FileTest, NamesOutsideTheAnsiCodePage) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Root() / std::filesystem::path(u8"データ ÿ €.bin");
    std::ofstream(path, std::ios::binary).write("\x01\x02\x03\x04", 4);
    const std::u8string utf8 = path.u8string();
    const std::string name(utf8.begin(), utf8.end());
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(SumFile(TParam{name, false, false, 0, 3, 1}), 10);
}

}  // namespace
}  // namespace kestrum
