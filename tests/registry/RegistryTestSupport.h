// A private store file per test, named through KESTRUM_REGISTRY.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/TextFile.h"

namespace kestrum::test {

// UTF-16LE bytes with their byte order mark, as the Windows registry editor
// exports.
std::string Utf16(std::u16string_view text);
// Names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& dir);

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the store somewhere else for the objects created afterwards.
    void UseStore(const std::string& path);

    TempDir temp_;
    const std::string dir_ = temp_.Root().string();  // a fresh temp folder
    std::string store_;                              // dir_ + "/registry.reg"
};

}  // namespace kestrum::test
