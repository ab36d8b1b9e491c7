// A selectable label under Qt: a double-click takes the whole value, and its
// context menu speaks Japanese and copies that value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/Forms.h"
#include "platform/qt/QtNative.h"

namespace kestrum {
namespace {

struct ValueLabel {
    TForm form;
    TLabel* label = new TLabel(&form);
    QLabel* widget = static_cast<QLabel*>(NativeWidget(*label));

    explicit ValueLabel(const std::string& caption) {
        label->SetAutoSize(true);
        label->SetSelectable(true);
        label->SetCaption(caption);
        form.SetClientSize(300, 60);
        form.Show();
    }
    ~ValueLabel() { form.Hide(); }

    void DoubleClickAt(int x) {
        const QPoint at(x, widget->height() / 2);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    }
};

TEST(ValueLabel, DoubleClickSelectsTheWholeValueAndCtrlCCopiesIt) {
    struct Case {
        const char* caption;
        const char* value;
    };
    const Case cases[] = {
        {"-45437837606", "-45437837606"},  // word selection stops at the sign
        {"12 34 56 78 ", "12 34 56 78"},   // a preview: all four bytes, not the trailing blank
        {"FFFFFFF5694E8C9A", "FFFFFFF5694E8C9A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ValueLabel shown(c.caption);
        shown.DoubleClickAt(shown.widget->width() - 4);  // on the last part of it
        EXPECT_EQ(shown.widget->selectedText(), QString::fromUtf8(c.value));
        QApplication::clipboard()->clear();
        QTest::keyClick(shown.widget, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.value));
    }
}

// Right-clicks the label and, from inside the menu's own loop, hands the
// menu to use, then closes it. False when no menu came up.
bool UseContextMenu(QLabel* label, const std::function<void(QMenu&)>& use) {
    bool seen = false;
    QTimer timer;  // gone with this call, so it never fires in a later test
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = true;
            use(*menu);
            menu->close();
        }
    });
    timer.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &event);
    return seen;
}

TEST(ValueLabel, ContextMenuIsJapaneseAndCopiesTheValue) {
    ValueLabel shown("-45437837606");
    QStringList texts;
    QApplication::clipboard()->clear();
    ASSERT_TRUE(UseContextMenu(shown.widget, [&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            texts << action->text();
            EXPECT_TRUE(action->isEnabled());
        }
        menu.actions().first()->trigger();
    }));
    EXPECT_EQ(texts,
              QStringList({QString::fromUtf8("コピー(&C)"), QString::fromUtf8("すべて選択(&A)")}));
    EXPECT_EQ(QApplication::clipboard()->text(), "-45437837606");  // nothing marked: all of it

    shown.widget->setSelection(1, 4);  // a part marked: that part
    ASSERT_TRUE(
        UseContextMenu(shown.widget, [](QMenu& menu) { menu.actions().first()->trigger(); }));
    EXPECT_EQ(QApplication::clipboard()->text(), "4543");

    ASSERT_TRUE(
        UseContextMenu(shown.widget, [](QMenu& menu) { menu.actions().last()->trigger(); }));
    EXPECT_EQ(shown.widget->selectedText(), "-45437837606");
}

TEST(ValueLabel, AnEmptyValueOffersNothingToCopy) {
    ValueLabel shown("");
    EXPECT_TRUE(UseContextMenu(shown.widget, [](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }));
}

}  // namespace
}  // namespace kestrum
