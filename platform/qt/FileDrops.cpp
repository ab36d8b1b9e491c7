// Files dropped from a file manager reach the form's OnDropFiles, also when
// they land on one of its edits.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/Forms.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

class FileDropForwarder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
            return false;
        }
        auto* drop = static_cast<QDropEvent*>(event);
        if (LocalFiles(drop->mimeData()).empty()) {
            return false;  // text and other drops stay the edit's own
        }
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            DeliverFileDrop(static_cast<QWidget*>(watched), drop->mimeData());
        }
        return true;
    }
};

}  // namespace

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return files;
}

bool DeliverFileDrop(QWidget* target, const QMimeData* data) {
    auto* form = dynamic_cast<TForm*>(TControl::FromNative(target->window()));
    return DeliverDroppedFiles(form, LocalFiles(data));
}

void ForwardFileDrops(QWidget* edit) {
    edit->installEventFilter(new FileDropForwarder(edit));
}

}  // namespace kestrum
