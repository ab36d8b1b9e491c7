// TApplication over QApplication: start, message loop, message boxes and the
// standard exception display.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Forms.h"
#include "platform/qt/QtSupport.h"
#include "platform/qt/TerminationSignals.h"

namespace kestrum {

namespace {

TApplication theApplication;

// Never deleted: the application object outlives main(), and by the time its
// destructor runs Qt's own globals are gone. The system frees it at exit.
QApplication* qtApplication = nullptr;

QMessageBox::Icon IconFor(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

std::string ProgramName(const char* path) {
    std::string_view name = path ? path : "";
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    return std::string(name);
}

}  // namespace

TApplication* Application = &theApplication;

struct TApplication::State {
    std::vector<std::unique_ptr<TForm>> forms;
    TForm* mainForm = nullptr;
    std::string title;
    MessageBoxHook hook;
    bool terminated = false;
};

TApplication::TApplication() : state_(std::make_unique<State>()) {}

TApplication::~TApplication() {
    // Forms left over without Run cannot be destroyed after Qt's globals.
    for (auto& form : state_->forms) {
        [[maybe_unused]] TForm* left = form.release();
    }
}

void TApplication::Initialize(int& argc, char** argv) {
    if (!QApplication::instance()) {
        if (!DisplayReachable()) {
            // One line instead of the toolkit's fatal error, naming the way out.
            const std::string program = argc > 0 && argv[0] ? argv[0] : "kestrum";
            std::fprintf(stderr, "%s: no display found; to run it anyway: xvfb-run %s\n",
                         ProgramName(program.c_str()).c_str(), program.c_str());
            std::exit(1);
        }
        qtApplication = new QApplication(argc, argv);
    }
    // Only closing the main form ends the program, never a last message box.
    QApplication::setQuitOnLastWindowClosed(false);
    if (state_->title.empty() && argc > 0) {
        SetTitle(ProgramName(argv[0]));
    }
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    TForm* adopted = form.get();
    state_->forms.push_back(std::move(form));
    if (!state_->mainForm) {
        state_->mainForm = adopted;
    }
    adopted->FireCreate();
}

TForm* TApplication::MainForm() const {
    return state_->mainForm;
}

void TApplication::Run() {
    TForm* main = state_->mainForm;
    if (!main) {
        return;
    }
    state_->terminated = false;
    {
        TerminationSignals onSignal([this] { Terminate(); });
        main->Show();
        if (!state_->terminated) {
            QApplication::exec();
        }
        main->Hide();
    }
    state_->mainForm = nullptr;
    while (!state_->forms.empty()) {
        state_->forms.pop_back();  // the last created goes first
    }
}

void TApplication::Terminate() {
    state_->terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

std::string TApplication::Title() const {
    return state_->title;
}

void TApplication::SetTitle(const std::string& title) {
    // Kept for captions only: as Qt's display name it would be appended to
    // every other window title ("About ... — Kestrum").
    state_->title = title;
}

void TApplication::SetDesktopEntry(const std::string& id) {
    QGuiApplication::setDesktopFileName(ToQString(id));
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    if (state_->hook) {
        return state_->hook(text, caption, flags);
    }
    TForm* main = state_->mainForm;
    QWidget* owner = main && main->Visible() ? NativeWidget(*main) : nullptr;
    QMessageBox box(IconFor(flags), ToQString(caption.empty() ? Title() : caption), ToQString(text),
                    QMessageBox::Ok, owner);
    box.exec();
    return IDOK;
}

void TApplication::ShowException(const std::exception& failure) {
    MessageBox(failure.what(), Title(), MB_ICONERROR);
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        try {
            handler();
        } catch (const std::exception& failure) {
            ShowException(failure);
        } catch (...) {
            ShowException(std::runtime_error("不明なエラーが発生しました。"));
        }
    } catch (...) {
        // The display itself failed; the event loop must still never see it.
        std::fputs("kestrum: a failure could not be shown\n", stderr);
    }
}

void TApplication::SetMessageBoxHook(MessageBoxHook hook) {
    state_->hook = std::move(hook);
}

}  // namespace kestrum
