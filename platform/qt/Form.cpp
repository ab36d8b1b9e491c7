// TForm over a top-level QWidget.
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QWidget>
#include <cctype>

#include "platform/Forms.h"
#include "platform/qt/QtSupport.h"

namespace kestrum {

namespace {

class FormWidget : public QWidget {
public:
    TForm* form = nullptr;

    FormWidget() { setAcceptDrops(true); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close box and Alt+F4 close the form as Close() does.
        event->ignore();
        if (form) {
            form->Close();
        }
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && form) {
            Fire(form->OnActivate);
        }
    }
    void showEvent(QShowEvent* event) override {
        ApplyTabOrder(this);
        QWidget::showEvent(event);
    }
    // Enter that no control took (an edit passes it on, so does a radio
    // button) runs the default button; on another button that has the focus
    // it presses that one, as Space does.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            ClickDefaultButton(this);
        }
        event->accept();
    }
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFiles(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFiles(event); }
    void dropEvent(QDropEvent* event) override {
        if (DeliverFileDrop(this, event->mimeData())) {
            event->acceptProposedAction();
        }
    }

private:
    static void AcceptFiles(QDropEvent* event) {
        if (!LocalFiles(event->mimeData()).empty()) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }
};

// Before the first show the system has not told the frame yet: the title
// bar is then reckoned with the style's height for it.
void KeepInsideWorkArea(QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(window->pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    QRect outer = window->frameGeometry();
    if (outer.size() == window->size()) {
        outer.setTop(outer.top() - window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    const QRect area = screen->availableGeometry();
    const ScreenRect fitted =
        FitIntoWorkArea({outer.left(), outer.top(), outer.width(), outer.height()},
                        {area.left(), area.top(), area.width(), area.height()});
    const QPoint shift(fitted.left - outer.left(), fitted.top - outer.top());
    if (!shift.isNull()) {
        window->move(window->pos() + shift);  // for a window, pos() is the frame's corner
    }
}

FormWidget* Widget(const TForm& form) {
    return static_cast<FormWidget*>(NativeWidget(form));
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// Drops the user's input to the widgets of one window while it is installed.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* window) : window_(window) {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        // Every event of the process passes here: the cheap test first.
        if (!IsUserInput(event->type())) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != window_) {
            return false;
        }
        // An accepted override keeps accelerators from firing; the key that
        // follows is dropped here too.
        event->accept();
        return true;
    }

private:
    QWidget* window_;
};

}  // namespace

struct TForm::State {
    bool visible = false;
    bool waitCursor = false;
    std::unique_ptr<InputBlocker> inputBlocker;
};

TForm::TForm() : TWinControl(nullptr, new FormWidget), state_(std::make_unique<State>()) {
    Widget(*this)->form = this;
}

TForm::~TForm() {
    SetCursor(TCursor::crDefault);
    if (FormWidget* widget = Widget(*this)) {
        widget->form = nullptr;
    }
}

std::string TForm::Caption() const {
    return FromQString(Widget(*this)->windowTitle());
}

void TForm::SetCaption(const std::string& caption) {
    Widget(*this)->setWindowTitle(ToQString(caption));
}

// For a window, move() places the frame's corner; Show keeps it on the screen.
void TForm::SetPosition(int left, int top) {
    Widget(*this)->move(left, top);
}

void TForm::SetClientSize(int width, int height) {
    Widget(*this)->setFixedSize(width, height);
}
int TForm::ClientWidth() const {
    return Widget(*this)->width();
}
int TForm::ClientHeight() const {
    return Widget(*this)->height();
}

void TForm::SetFixedSingleBorder() {
    FormWidget* widget = Widget(*this);
    const bool wasVisible = widget->isVisible();
    widget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    if (wasVisible) {
        widget->show();  // changing the flags hides a window
    }
}

void TForm::SetColor(TColor color) {
    FormWidget* widget = Widget(*this);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void TForm::SetFont(const std::string& family, int heightPixels) {
    const QString name = ToQString(family);
    SubstituteMissingFamily(name);
    QFont font(name);
    font.setPixelSize(heightPixels);
    Widget(*this)->setFont(font);  // the controls inherit it
}

void TForm::SetCursor(TCursor cursor) {
    const bool wait = cursor == TCursor::crHourGlass;
    if (wait == state_->waitCursor) {
        return;
    }
    state_->waitCursor = wait;
    if (!wait) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TForm::SetInputBlocked(bool blocked) {
    if (blocked == InputBlocked()) {
        return;
    }
    state_->inputBlocker = blocked ? std::make_unique<InputBlocker>(Widget(*this)) : nullptr;
}

bool TForm::InputBlocked() const {
    return state_->inputBlocker != nullptr;
}

void TForm::AddShortcut(char letter, bool withShift, TNotifyEvent handler) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const QKeyCombination keys(
        Qt::ControlModifier | (withShift ? Qt::ShiftModifier : Qt::NoModifier),
        static_cast<Qt::Key>(Qt::Key_A + (upper - 'A')));
    auto* shortcut = new QShortcut(QKeySequence(keys), Widget(*this));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated,
                     [handler = std::move(handler)] { Fire(handler); });
}

// Queued on the form's widget: Qt drops what is still waiting when the widget goes.
void TForm::Post(std::function<void()> callback) {
    QMetaObject::invokeMethod(
        Widget(*this), [callback = std::move(callback)] { Fire(callback); }, Qt::QueuedConnection);
}

bool TForm::Visible() const {
    return state_->visible;
}

void TForm::ShowOnScreen() {
    state_->visible = true;
    KeepInsideWorkArea(Widget(*this));
    Widget(*this)->show();
    KeepInsideWorkArea(Widget(*this));  // again, now that the frame may be known
}

void TForm::HideFromScreen() {
    state_->visible = false;
    Widget(*this)->hide();
}

}  // namespace kestrum
