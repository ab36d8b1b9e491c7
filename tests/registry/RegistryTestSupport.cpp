#include "RegistryTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Registry.h"

namespace kestrum::test {

std::string Utf16(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::vector<std::string> ListFolder(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void StoreTest::SetUp() {
    UseStore(dir_ + "/registry.reg");
    TakeStoreNotices();  // what earlier tests left untaken
}

void StoreTest::TearDown() {
    unsetenv("KESTRUM_REGISTRY");
}

void StoreTest::UseStore(const std::string& path) {
    store_ = path;
    setenv("KESTRUM_REGISTRY", path.c_str(), 1);
}

}  // namespace kestrum::test
