// The Qt side of TApplication: QApplication, its message loop and the
// termination signals watched in that loop.
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Forms.h"
#include "platform/common/Backend.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

// Never deleted: the application object outlives main(), and by the time its
// destructor runs Qt's own globals are gone. The system frees it at exit.
QApplication* qtApplication = nullptr;

class SignalWatch : public backend::TerminationWatch {
public:
    explicit SignalWatch(std::function<void()> onRequest) {
        if (signals_.ReadEnd() < 0) {
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(signals_.ReadEnd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                         [this, onRequest = std::move(onRequest)] {
                             signals_.Drain();
                             onRequest();
                         });
    }

private:
    TerminationSignals signals_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

namespace backend {

void InitializeToolkit(int& argc, char** argv) {
    if (!QApplication::instance()) {
        if (!DisplayReachable()) {
            // One line instead of the toolkit's fatal error, naming the way out.
            const std::string program = argc > 0 && argv[0] ? argv[0] : "kestrum";
            std::fprintf(stderr, "%s: no display found; to run it anyway: xvfb-run %s\n",
                         ProgramName(program.c_str()).c_str(), program.c_str());
            std::exit(1);
        }
        qtApplication = new QApplication(argc, argv);
        InstallToolkitTranslations();
        InstallFocusFrameStyle();
    }
    // Only closing the main form ends the program, never a last message box.
    QApplication::setQuitOnLastWindowClosed(false);
}

void RunMessageLoop() {
    QApplication::exec();
}

void QuitMessageLoop() {
    QCoreApplication::exit(0);
}

void ProcessPendingMessages() {
    QCoreApplication::processEvents();
}

std::unique_ptr<TerminationWatch> WatchTerminationRequests(std::function<void()> onRequest) {
    return std::make_unique<SignalWatch>(std::move(onRequest));
}

}  // namespace backend

// The X11 window class is the application's name; left alone, the toolkit
// would take it from argv[0].
void TApplication::SetDesktopEntry(const std::string& id, const std::string& windowClass) {
    QGuiApplication::setDesktopFileName(ToQString(id));
    QCoreApplication::setApplicationName(ToQString(windowClass));
}

}  // namespace kestrum
