// TApplication: the forms it owns, how Run ends, the message-box hook and the
// standard exception display. The toolkit's part is in the backend.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/Forms.h"
#include "platform/common/Backend.h"
#include "platform/common/Shared.h"
#include "texts/Texts.h"

namespace kestrum {

namespace {
TApplication theApplication;
}  // namespace

TApplication* Application = &theApplication;

struct TApplication::State {
    std::vector<std::unique_ptr<TForm>> forms;
    TForm* mainForm = nullptr;
    std::string title;
    MessageBoxHook hook;
    bool terminated = false;
    bool endRequested = false;  // by the platform: a signal, log-off or shut-down
};

TApplication::TApplication() : state_(std::make_unique<State>()) {}

TApplication::~TApplication() {
    // Forms left over without Run cannot be destroyed this late: the toolkit's
    // globals may be gone already. The system frees them at exit.
    for (auto& form : state_->forms) {
        [[maybe_unused]] TForm* left = form.release();
    }
}

void TApplication::Initialize(int& argc, char** argv) {
    backend::InitializeToolkit(argc, argv);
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
    state_->endRequested = false;
    {
        auto watch = backend::WatchTerminationRequests([this] {
            state_->endRequested = true;
            Terminate();
        });
        main->Show();
        if (!state_->terminated) {
            backend::RunMessageLoop();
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
    backend::QuitMessageLoop();
}

void TApplication::ProcessMessages() {
    backend::ProcessPendingMessages();
}

std::string TApplication::Title() const {
    return state_->title;
}

void TApplication::SetTitle(const std::string& title) {
    // Kept for captions only: given to the toolkit it could be appended to
    // every other window title ("About ... — Kestrum").
    state_->title = title;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    if (state_->hook) {
        return state_->hook(text, caption, flags);
    }
    if (state_->endRequested) {
        // The system is ending the program (a signal, log-off): a box would
        // wait for no one and hold up the end, so the text goes to the log.
        std::fprintf(stderr, "%s: %s\n", Title().c_str(), text.c_str());
        return IDOK;
    }
    TForm* main = state_->mainForm;
    return backend::ShowMessageBox(text, caption.empty() ? Title() : caption, flags,
                                   main && main->Visible() ? main : nullptr);
}

void TApplication::ShowException(const std::exception& failure) {
    const bool noMemory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    MessageBox(noMemory ? Text(TextId::kOutOfMemory, {msg::kWhileHandlingEvent}) : failure.what(),
               Title(), MB_ICONERROR);
}

void TApplication::HandleEvent(const std::function<void()>& handler) noexcept {
    try {
        try {
            handler();
        } catch (const std::exception& failure) {
            ShowException(failure);
        } catch (...) {
            ShowException(std::runtime_error(msg::kUnknownError));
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
