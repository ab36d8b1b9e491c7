// The form and the application object of the platform layer (see Controls.h
// for the rules on ownership, events and texts).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"

namespace kestrum {

// Message-box flags, as the Win32 message box takes them.
constexpr int MB_OK = 0x00;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

enum class TCursor { crDefault, crHourGlass };

class TForm : public TWinControl {
public:
    // ---- the backend's part
    TForm();
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetPosition(int left, int top);  // outer top-left corner on the screen
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    // A single fixed border with system menu and minimise box, no maximise box.
    void SetFixedSingleBorder();
    void SetColor(TColor color);
    // Font asked for by family name and character height in pixels; where the
    // family is missing, a font covering Japanese stands in.
    void SetFont(const std::string& family, int heightPixels);
    void SetCursor(TCursor cursor);  // pointer shape over the whole window
    // While blocked, keyboard and mouse input meant for the form (keys,
    // accelerators, clicks, wheel, drops) is dropped, not kept for later; the
    // controls keep their look and the form still paints and can be moved.
    void SetInputBlocked(bool blocked);
    bool InputBlocked() const;

    // Ctrl (with Shift when withShift) and a letter, A to Z, run handler
    // wherever the focus is in the form, before the control with the focus
    // sees the key. A key of the form needs no place in the tab order.
    void AddShortcut(char letter, bool withShift, TNotifyEvent handler);

    // Runs callback on the user-interface thread after the events already
    // waiting there. May be called from any thread. A callback still waiting
    // when the form is destroyed is dropped; one that throws goes to the
    // exception display.
    void Post(std::function<void()> callback);
    bool Visible() const;

    // ---- platform/common's part
    void Show();
    void Hide();   // fires OnHide when the form was visible
    void Close();  // hides the form; closing the main form ends Application->Run

    TNotifyEvent OnCreate;  // fired by Application->CreateForm after construction
    TNotifyEvent OnShow;    // fired when the form becomes visible
    TNotifyEvent OnHide;    // fired when the form is hidden
    // Fired when the form becomes the active window, also again after the
    // user was in another program.
    TNotifyEvent OnActivate;
    // Local files dropped onto the form, in the order the file manager gave them.
    std::function<void(const std::vector<std::string>&)> OnDropFiles;

protected:
    void FireCreate();  // platform/common's

private:
    // The backend's part of Show and Hide: puts the window on the screen or
    // takes it off, Visible() following; the events are fired by the callers.
    void ShowOnScreen();
    void HideFromScreen();
    friend class TApplication;
    struct State;
    std::unique_ptr<State> state_;
};

class TApplication {
public:
    using MessageBoxHook =
        std::function<int(const std::string& text, const std::string& caption, int flags)>;

    TApplication();
    ~TApplication();

    // Sets up the toolkit; argc and argv must outlive the application.
    void Initialize(int& argc, char** argv);

    // Creates the form; the first one becomes the main form. Fires its OnCreate.
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        reference = form.get();
        AdoptForm(std::move(form));
    }
    TForm* MainForm() const;

    // Shows the main form and runs the message loop until the main form closes,
    // Terminate is called or the platform asks the program to end (on POSIX
    // SIGINT, SIGTERM and SIGHUP; on Windows closing, log-off and shut-down).
    // The main form is hidden before Run returns, so its OnHide runs on every
    // normal end.
    void Run();
    void Terminate();
    // Runs pending events once; for tests.
    void ProcessMessages();

    std::string Title() const;
    void SetTitle(const std::string& title);
    // The id of the installed desktop entry and the class the window system
    // knows the program's windows by (the entry's StartupWMClass), so that
    // docks match the window to its menu entry and icon: Wayland by the id,
    // X11 by the class, whatever name the program was started by. Before the
    // first form is created; nothing where the system has no such entries.
    // The backend's, as every member of TApplication's is platform/common's.
    void SetDesktopEntry(const std::string& id, const std::string& windowClass);

    // A modal message box owned by the application; returns the button pressed.
    // Once the platform has asked the program to end, no box is shown: the
    // text goes to standard error and the result is IDOK.
    int MessageBox(const std::string& text, const std::string& caption, int flags);
    // The standard exception display: an error box with the failure's text,
    // captioned with the title.
    void ShowException(const std::exception& failure);
    // Runs a handler, showing whatever it throws in the exception display;
    // nothing leaves it, not even a failure of the display itself. The one
    // net at the edge between the toolkit and the program.
    void HandleEvent(const std::function<void()>& handler) noexcept;

    // Replaces every message box (and so the exception display), so that tests
    // never block on a modal window. An empty hook restores the real boxes.
    void SetMessageBoxHook(MessageBoxHook hook);

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    struct State;
    std::unique_ptr<State> state_;
};

// The one application object, as the classic library has it.
extern TApplication* Application;

}  // namespace kestrum
