// The application object under Qt: how the message loop ends, the display
// check before Qt starts, and the message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/Forms.h"
#include "platform/common/Backend.h"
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

// What the real message box shows: a message that fits stays on one line, a
// long one is broken after a clause, and nothing wraps by itself. The box is
// read and closed from the loop it runs.
TEST(MessageBox, ShowsTheTextWithItsOwnLineBreaksOnAFixedSize) {
    const std::string range =
        "終了アドレスは開始アドレス以上で、範囲の長さはユニットの倍数にして下さい。";
    const std::string longer = range + range;
    const struct {
        std::string text;
        int lines;
        std::string firstLineEnd;
    } cases[] = {
        {range, 1, "下さい。"},
        {longer, 2, "下さい。"},  // at the end of the first sentence, not inside a word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            auto* label = box->findChild<QLabel*>("MessageText");
            auto* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            EXPECT_EQ(box->focusWidget(), ok);  // Enter or Space closes it
            box->close();                       // whatever fails below, the box does not stay open
            ASSERT_NE(label, nullptr);
            const QStringList lines = label->text().split('\n');
            EXPECT_EQ(lines.size(), c.lines);
            EXPECT_TRUE(lines.first().endsWith(QString::fromStdString(c.firstLineEnd)));
            EXPECT_FALSE(label->wordWrap());
            EXPECT_GE(label->width(), label->sizeHint().width());  // nothing cut off
            EXPECT_EQ(box->minimumSize(), box->maximumSize());
            EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
        });
        EXPECT_EQ(backend::ShowMessageBox(c.text, "Kestrum", MB_ICONWARNING, nullptr), IDOK);
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace kestrum
