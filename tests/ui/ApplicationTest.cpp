// The application object under Qt: how the message loop ends, and the display
// check before Qt starts.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/Forms.h"
#include "platform/qt/QtNative.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {
namespace {

struct FormEvents {
    int created = 0, shown = 0, hidden = 0, destroyed = 0;
};

class RecordingForm : public TForm {
public:
    static inline FormEvents* events = nullptr;
    RecordingForm() {
        OnCreate = [] { ++events->created; };
        OnShow = [] { ++events->shown; };
        OnHide = [] { ++events->hidden; };
    }
    ~RecordingForm() override { ++events->destroyed; }
};

TEST(ApplicationRun, EveryWayOfEndingHidesTheMainFormOnceAndDestroysIt) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"Close", [] { Application->MainForm()->Close(); }},
        {"close box", [] { NativeWidget(*Application->MainForm())->close(); }},
        {"Terminate", [] { Application->Terminate(); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormEvents events;
        RecordingForm::events = &events;
        RecordingForm* form = nullptr;
        Application->CreateForm(form);
        ASSERT_EQ(Application->MainForm(), form);
        EXPECT_EQ(events.created, 1);

        QTimer::singleShot(0, c.end);
        QTimer safetyNet;  // a loop that never ends fails the test rather than hanging it
        safetyNet.setSingleShot(true);
        QObject::connect(&safetyNet, &QTimer::timeout, [] {
            ADD_FAILURE() << "the loop did not end";
            Application->Terminate();
        });
        safetyNet.start(10000);
        Application->Run();

        EXPECT_EQ(events.shown, 1);
        EXPECT_EQ(events.hidden, 1);
        EXPECT_EQ(events.destroyed, 1);
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DisplayCheck, NeedsADisplayOnlyForWindowSystemPlatforms) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool reachable;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", nullptr, nullptr, false},
        {"xcb", nullptr, nullptr, false},
        {"wayland", nullptr, "", false},
        {"offscreen", nullptr, nullptr, true},
        {"xcb;offscreen", nullptr, nullptr, true},
        {"xcb;wayland", nullptr, nullptr, false},
        {nullptr, ":99", nullptr, true},
        {"xcb", ":0", nullptr, true},
        {"wayland", nullptr, "wayland-0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "(unset)") + " " +
                     (c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-"));
        ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(DisplayReachable(), c.reachable);
    }
}

}  // namespace
}  // namespace kestrum
