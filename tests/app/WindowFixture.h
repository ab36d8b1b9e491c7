// A main window under test: a fresh settings store per test, message boxes
// and the open dialog replaced by recorders, and small files written on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/FormKestrum.h"
#include "tests/support/TempDir.h"

namespace kestrum::test {

struct TShownBox {
    std::string text;
    std::string caption;
    int flags = 0;
    bool operator==(const TShownBox&) const = default;
};

inline void PrintTo(const TShownBox& box, std::ostream* os) {
    *os << "{\"" << box.text << "\", \"" << box.caption << "\", 0x" << std::hex << box.flags
        << std::dec << "}";
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file in the test's folder and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::string Path(const std::string& name) const;

    // Creates the window as the application does (OnCreate) and shows it.
    std::unique_ptr<TFormKestrum> OpenWindow();

    // Sets the inputs as a user would, each change refreshing the preview.
    static void SetInputs(TFormKestrum& form, const std::string& file, int unit, int endian,
                          const std::string& begin, const std::string& end);
    static void SetFileText(TFormKestrum& form, const std::string& text);

    // The Sum command runs on a thread of its own: these wait, running the
    // window's events, until its outcome is shown.
    static void WaitForSum(TFormKestrum& form);
    static void RunSum(TFormKestrum& form);  // clicks ButtonGo, then waits

    TempDir dir_;
    std::string storeFile_;
    std::vector<TShownBox> boxes_;
    // What the open dialog answers: a file name, or nullopt for cancel.
    std::optional<std::string> dialogAnswer_;
    std::vector<std::string> dialogStartNames_;
};

inline constexpr const char* kSettingsKey = "\\Software\\ORVELT\\Kestrum";
inline constexpr const char* kHistoryKey = "\\Software\\ORVELT\\Kestrum\\TgtFNameHistory";

}  // namespace kestrum::test
