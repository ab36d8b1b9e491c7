// The file's size beside the byte order, and the checksum forms of a sum.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "engine/Checksum.h"
#include "platform/qt/QtNative.h"

namespace kestrum::test {
namespace {

class InfoTest : public WindowTest {};

std::string AccessibleName(const TLabel& label) {
    return NativeWidget(label)->accessibleName().toStdString();
}

std::vector<std::string> ChecksumTexts(const TFormKestrum& form) {
    std::vector<std::string> texts;
    for (const TLabel* label : form.LabelCksum) {
        texts.push_back(label->Caption());
    }
    return texts;
}

TEST_F(InfoTest, SumShowsTheChecksumFormsAndAChangeClearsThem) {
    // Signed bytes FF FF give -2: the forms come from its two's complement.
    const std::string file = WriteFile("data.bin", {0xFF, 0xFF});
    auto form = OpenWindow();
    form->RGroupSign->SetItemIndex(1);
    SetInputs(*form, file, 0, 0, "0", "1");
    const std::vector<std::string> empty(9, "");
    EXPECT_EQ(ChecksumTexts(*form), empty);
    EXPECT_EQ(AccessibleName(*form->LabelCksum[0]), "sum8");

    RunSum(*form);
    ASSERT_EQ(form->LabelSumDec->Caption(), "-2");
    const std::vector<std::string> forms = {"FE",   "02",       "01",       "FFFE",    "0002",
                                            "0001", "FFFFFFFE", "00000002", "00000001"};
    EXPECT_EQ(ChecksumTexts(*form), forms);
    for (std::size_t i = 0; i < kChecksumForms.size(); ++i) {
        EXPECT_EQ(AccessibleName(*form->LabelCksum[i]),
                  std::string(kChecksumForms[i].Name) + ": " + forms[i]);
    }

    // A failed sum keeps what the last one showed, as the totals do.
    std::filesystem::resize_file(file, 1);
    RunSum(*form);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(ChecksumTexts(*form), forms);

    form->RGroupSign->SetItemIndex(0);
    EXPECT_EQ(ChecksumTexts(*form), empty);
    EXPECT_EQ(AccessibleName(*form->LabelCksum[8]), "not32");
}

// Ctrl+Shift+C copies the results as lines, wherever the focus is; the tab
// order stays as it is. Without results it leaves the clipboard alone.
TEST_F(InfoTest, CtrlShiftCCopiesTheTotalsAndTheChecksumForms) {
    const std::string file = WriteFile("data.bin", {0xFF, 0xFF});
    auto form = OpenWindow();
    QWidget* window = NativeWidget(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    SetInputs(*form, file, 0, 0, "0", "1");
    form->RGroupSign->SetItemIndex(1);
    QApplication::clipboard()->setText("before");
    form->EditEndAddr->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");  // no results yet

    RunSum(*form);
    ASSERT_EQ(form->LabelSumDec->Caption(), "-2");
    form->EditEndAddr->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "File: " + file +
                  "\nFormat: バイナリ\nRange: 00000000-00000001\n"
                  "Unit: 1 byte, big-endian, signed\n"
                  "Dec: -2\nHex: -2\n"
                  "sum8: FE\nneg8: 02\nnot8: 01\n"
                  "sum16: FFFE\nneg16: 0002\nnot16: 0001\n"
                  "sum32: FFFFFFFE\nneg32: 00000002\nnot32: 00000001\n");
    EXPECT_TRUE(form->EditEndAddr->Focused());  // the keys moved nothing
    EXPECT_EQ(form->EditEndAddr->Text(), "1");
}

TEST_F(InfoTest, FileSizeAndLastAddress) {
    const std::string sparse = Path("sparse.bin");
    WriteFile("sparse.bin", {});
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 31);  // 2 GiB, no data written
    const std::string larger = Path("larger.bin");
    WriteFile("larger.bin", {});
    std::filesystem::resize_file(larger, std::uintmax_t{3} << 30);  // 3 GiB
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        std::string file;
        const char* size;
        const char* last;
        const char* limit = "";  // past the addresses: how far a sum goes
    };
    const Case cases[] = {
        {WriteFile("empty.bin", {}), "0 バイト", "なし"},
        {WriteFile("one.bin", {0x42}), "1 バイト", "0"},
        {WriteFile("256.bin", std::vector<std::uint8_t>(256)), "256 バイト", "FF"},
        {sparse, "2147483648 バイト", "7FFFFFFF"},  // every byte within reach
        {larger, "3221225472 バイト", "BFFFFFFF", "合計できるのは 7FFFFFFF まで"},
        {Path("missing.bin"), "", ""},  // the file test fails: nothing to show
        {Path("folder"), "", ""},
        {"", "", ""},
    };
    auto form = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetFileText(*form, c.file);
        EXPECT_EQ(form->LabelFileSize->Caption(), c.size);
        EXPECT_EQ(form->LabelLastAddr->Caption(), c.last);
        EXPECT_EQ(form->LabelAddrLimit->Caption(), c.limit);
    }
    // The size follows the file while the name stays: refreshed with the preview.
    const std::string growing = WriteFile("growing.bin", {1, 2});
    SetFileText(*form, growing);
    WriteFile("growing.bin", {1, 2, 3});
    form->EditEndAddr->SetText("1");
    EXPECT_EQ(form->LabelFileSize->Caption(), "3 バイト");
    EXPECT_EQ(form->LabelLastAddr->Caption(), "2");
    EXPECT_EQ(AccessibleName(*form->LabelLastAddr), "最終アドレス: 2");
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace kestrum::test
