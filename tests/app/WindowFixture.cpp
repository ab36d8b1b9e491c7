#include "WindowFixture.h"

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Registry.h"

namespace kestrum::test {

void WindowTest::SetUp() {
    storeFile_ = dir_.Path("store.reg");
    // Each test gets its own store, also when ctest runs them side by side.
    setenv("KESTRUM_REGISTRY", storeFile_.c_str(), 1);
    TakeStoreNotices();  // left by earlier tests, which had another store

    Application->SetMessageBoxHook(
        [this](const std::string& text, const std::string& caption, int flags) {
            boxes_.push_back({text, caption, flags});
            return IDOK;
        });
    TOpenDialog::SetExecuteHook([this](std::string& fileName) {
        dialogStartNames_.push_back(fileName);
        if (!dialogAnswer_) {
            return false;
        }
        fileName = *dialogAnswer_;
        return true;
    });
}

void WindowTest::TearDown() {
    SetTextLanguage(Language::Japanese);  // a test of English ends in it
    // No real modal window may ever open, not even after the test.
    Application->SetMessageBoxHook([](const std::string& text, const std::string&, int) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return IDOK;
    });
    TOpenDialog::SetExecuteHook([](std::string&) {
        ADD_FAILURE() << "unexpected open dialog";
        return false;
    });
    // A test may have taken rights away; the folder must still go.
    std::error_code ignored;
    std::filesystem::permissions(dir_.Root(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
}

std::string WindowTest::Path(const std::string& name) const {
    return dir_.Path(name);
}

std::string WindowTest::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return dir_.Write(name, bytes);
}

std::unique_ptr<TFormKestrum> WindowTest::OpenWindow() {
    auto form = std::make_unique<TFormKestrum>();
    Application->HandleEvent(form->OnCreate);
    form->Show();
    Application->ProcessMessages();
    return form;
}

void WindowTest::SetFileText(TFormKestrum& form, const std::string& text) {
    // Code changes of the combo box fire no change event; a user's typing does.
    form.HCBoxTgtFile->SetText(text);
    form.HCBoxTgtFileChange();
}

void WindowTest::WaitForSum(TFormKestrum& form) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (form.SumRunning() && std::chrono::steady_clock::now() < deadline) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(form.SumRunning()) << "the sum did not end";
}

void WindowTest::RunSum(TFormKestrum& form) {
    form.ButtonGo->Click();
    WaitForSum(form);
}

void WindowTest::SetInputs(TFormKestrum& form, const std::string& file, int unit, int endian,
                           const std::string& begin, const std::string& end) {
    SetFileText(form, file);
    form.RGroupUnit->SetItemIndex(unit);
    form.RGroupEndian->SetItemIndex(endian);
    form.EditBeginAddr->SetText(begin);
    form.EditEndAddr->SetText(end);
}

}  // namespace kestrum::test
