// The open-file dialog over QFileDialog.
#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include "platform/common/Backend.h"
#include "platform/qt/QtNative.h"

namespace kestrum::backend {

bool ExecuteOpenDialog(std::string& fileName) {
    QFileDialog dialog(QApplication::activeWindow(), QString());
    dialog.setFileMode(QFileDialog::AnyFile);  // the file need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    if (!fileName.empty()) {
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    return true;
}

}  // namespace kestrum::backend
