// TOpenDialog over QFileDialog.
#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include "platform/Dialogs.h"
#include "platform/qt/QtNative.h"

namespace kestrum {

namespace {
TOpenDialog::ExecuteHook& Hook() {
    static TOpenDialog::ExecuteHook hook;
    return hook;
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

std::string TOpenDialog::FileName() const {
    return fileName_;
}
void TOpenDialog::SetFileName(const std::string& fileName) {
    fileName_ = fileName;
}

bool TOpenDialog::Execute() {
    if (Hook()) {
        std::string name = fileName_;
        const bool chosen = Hook()(name);
        if (chosen) {
            fileName_ = name;
        }
        return chosen;
    }
    QFileDialog dialog(QApplication::activeWindow(), QString());
    dialog.setFileMode(QFileDialog::AnyFile);  // the file need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    if (!fileName_.empty()) {
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName_)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    return true;
}

void TOpenDialog::SetExecuteHook(ExecuteHook hook) {
    Hook() = std::move(hook);
}

}  // namespace kestrum
