// On X11 a double-clicked value is also the primary selection, as in other
// X11 programs: a middle click then pastes the value, not what was selected
// before. The offscreen platform has no primary selection, so this runs on
// an X server of its own (tests/support/on-own-display.sh).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "platform/Forms.h"
#include "platform/qt/QtNative.h"

namespace kestrum {
namespace {

TEST(PrimarySelection, ADoubleClickedValueIsWhatAMiddleClickPastes) {
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb") << "run by on-own-display.sh";
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    TForm form;
    form.SetClientSize(300, 80);
    auto* label = new TLabel(&form);
    label->SetBounds(8, 8, 150, 15);
    label->SetAutoSize(true);
    label->SetSelectable(true);
    auto* edit = new TEdit(&form);
    edit->SetBounds(8, 40, 200, 23);
    form.Show();
    auto* value = static_cast<QLabel*>(NativeWidget(*label));
    auto* field = static_cast<QLineEdit*>(NativeWidget(*edit));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(value->window()));

    struct Case {
        const char* caption;
        const char* value;
    };
    const Case cases[] = {
        {"-45437837606", "-45437837606"},
        {"12 34 56 78 ", "12 34 56 78"},  // a preview's bytes without the trailing blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        clipboard->setText("selected before", QClipboard::Selection);
        label->SetCaption(c.caption);
        const QPoint on(value->width() - 4, value->height() / 2);
        QTest::mouseClick(value, Qt::LeftButton, Qt::NoModifier, on);
        QTest::mouseDClick(value, Qt::LeftButton, Qt::NoModifier, on);
        // Held on the X server, where other programs find it.
        EXPECT_TRUE(clipboard->ownsSelection());
        EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), c.value);
        edit->SetText("");
        QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, QPoint(4, field->height() / 2));
        EXPECT_EQ(field->text().toStdString(), c.value);
    }
    form.Hide();
}

}  // namespace
}  // namespace kestrum
