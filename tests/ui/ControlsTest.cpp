// The controls under Qt: what the user's mouse and keys do, Enter and the
// default button, names for screen readers, tab order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "platform/Forms.h"
#include "platform/qt/QtNative.h"

namespace kestrum {
namespace {

QRadioButton* RadioButton(const TRadioGroup& group, int index) {
    return NativeWidget(group)->findChildren<QRadioButton*>().at(index);
}
QLineEdit* LineEdit(const TComboBox& box) {
    return static_cast<QComboBox*>(NativeWidget(box))->lineEdit();
}

TEST(RadioGroup, TheCheckedButtonFollowsItemIndex) {
    TForm form;
    auto* group = new TRadioGroup(&form);
    group->SetItems({"a", "b", "c"});
    for (int index : {1, 2, -1, 0}) {
        SCOPED_TRACE(index);
        group->SetItemIndex(index);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(RadioButton(*group, i)->isChecked(), i == index);
        }
    }
}

TEST(RadioGroup, UserClickSelectsAndFiresOnce) {
    TForm form;
    auto* group = new TRadioGroup(&form);
    group->SetBounds(0, 0, 280, 50);
    group->SetItems({"a", "b"});
    group->SetColumns(2);
    group->SetItemIndex(0);
    form.Show();
    int clicks = 0;
    group->OnClick = [&] { ++clicks; };

    // On the round mark: the rest of the cell is not the button's.
    QRadioButton* second = RadioButton(*group, 1);
    const QPoint mark(6, second->height() / 2);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, mark);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, mark);  // already selected
    EXPECT_EQ(clicks, 1);
    form.Hide();
}

TEST(RadioGroup, ItemsFillColumnsTopToBottom) {
    struct Case {
        int items, columns;
        std::vector<std::pair<int, int>> cells;  // column and row of each item
    };
    const Case cases[] = {{2, 2, {{0, 0}, {1, 0}}},
                          {3, 3, {{0, 0}, {1, 0}, {2, 0}}},
                          {3, 2, {{0, 0}, {0, 1}, {1, 0}}},
                          {5, 2, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " in " + std::to_string(c.columns));
        TForm form;
        auto* group = new TRadioGroup(&form);
        group->SetBounds(0, 0, 300, 120);
        group->SetItems(std::vector<std::string>(c.items, "x"));
        group->SetColumns(c.columns);
        form.Show();
        std::vector<int> xs, ys;
        for (int i = 0; i < c.items; ++i) {
            xs.push_back(RadioButton(*group, i)->x());
            ys.push_back(RadioButton(*group, i)->y());
        }
        for (int i = 0; i < c.items; ++i) {
            for (int j = 0; j < c.items; ++j) {
                EXPECT_EQ(xs[i] == xs[j], c.cells[i].first == c.cells[j].first) << i << "," << j;
                EXPECT_EQ(ys[i] == ys[j], c.cells[i].second == c.cells[j].second) << i << "," << j;
                if (c.cells[i].first < c.cells[j].first) {
                    EXPECT_LT(xs[i], xs[j]);
                }
            }
        }
        form.Hide();
    }
}

TEST(Edit, OnChangeFiresForCodeAndUserButNotForTheSameText) {
    TForm form;
    auto* edit = new TEdit(&form);
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    edit->SetText("0");
    EXPECT_EQ(changes, 1);
    edit->SetText("0");
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(NativeWidget(*edit), "1f");
    EXPECT_EQ(edit->Text(), "01f");
    EXPECT_EQ(changes, 3);
}

TEST(ComboBox, UserTypingAndPickingFireOnChange) {
    TForm form;
    auto* box = new TComboBox(&form);
    box->Items().Add("a.bin");
    box->Items().Add("b.bin");
    box->SetItemIndex(0);
    int changes = 0;
    box->OnChange = [&] { ++changes; };

    QTest::keyClicks(LineEdit(*box), "x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->Text(), "a.binx");
    EXPECT_EQ(box->ItemIndex(), -1);  // typed over the selected entry

    box->SetItemIndex(0);
    QTest::keyClick(NativeWidget(*box), Qt::Key_Down);  // picks the next entry
    EXPECT_EQ(box->Text(), "b.bin");
    EXPECT_EQ(changes, 2);
}

// Enter in an edit or in the combo box runs the form's default button, and
// the combo box does not take the text into its list.
// A file name on Linux is any bytes: what is not UTF-8 comes back from the
// controls byte for byte, and valid UTF-8 shows as the characters it encodes.
TEST(Texts, BytesThatAreNotUtf8ComeBackUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"FF FE", "\xFF\xFE", false},
        {"inside a path", "/tmp/a\xFF\xFE b.bin", false},
        {"a lead byte cut short", "x\xE3\x81", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an encoded surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a lone continuation byte", "\x80", false},
        {"Japanese and beyond the basic plane", "データ𠮷.bin", true},
        {"U+FFFD itself", "\xEF\xBF\xBD", true},
    };
    TForm form;
    auto* edit = new TEdit(&form);
    auto* box = new TComboBox(&form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit->SetText(c.bytes);
        box->SetText(c.bytes);
        box->Items().Add(c.bytes);
        EXPECT_EQ(edit->Text(), c.bytes);
        EXPECT_EQ(box->Text(), c.bytes);
        EXPECT_EQ(box->Items().Get(box->Items().Count() - 1), c.bytes);
        EXPECT_EQ(FromQString(LineEdit(*box)->text()), c.bytes);
        if (c.utf8) {
            EXPECT_EQ(LineEdit(*box)->text(), QString::fromUtf8(c.bytes.c_str()));
        }
    }
}

// A form with a default button, another button, an edit and a combo box, that
// counts the clicks of both buttons.
struct DefaultButtonForm {
    TForm form;
    TButton* other = new TButton(&form);
    TButton* go = new TButton(&form);
    TEdit* edit = new TEdit(&form);
    TComboBox* box = new TComboBox(&form);
    int goClicks = 0, otherClicks = 0;
    DefaultButtonForm() {
        go->SetDefault(true);
        go->OnClick = [this] { ++goClicks; };
        other->OnClick = [this] { ++otherClicks; };
    }
};

TEST(DefaultButton, EnterInAnEditOrTheComboBoxClicksIt) {
    DefaultButtonForm f;
    auto& [form, other, go, edit, box, goClicks, otherClicks] = f;

    for (QWidget* target : {NativeWidget(*edit), static_cast<QWidget*>(LineEdit(*box))}) {
        QTest::keyClicks(target, "a.bin");
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    EXPECT_EQ(goClicks, 4);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(box->Items().Count(), 0);
    EXPECT_EQ(box->Text(), "a.bin");

    go->SetEnabled(false);
    QTest::keyClick(NativeWidget(*edit), Qt::Key_Return);
    EXPECT_EQ(goClicks, 4);
}

// As the keyboard delivers it: to the window, which hands the key to the
// widget that has the focus. Return and the keypad's Enter run the default
// button from the combo box's own edit field, an edit and a radio button; on
// another focused button they press that button.
TEST(DefaultButton, EnterTypedIntoTheFocusedControlClicksIt) {
    DefaultButtonForm f;
    auto& [form, other, go, edit, box, goClicks, otherClicks] = f;
    box->Items().Add("old.bin");
    auto* group = new TRadioGroup(&form);
    group->SetItems({"a", "b"});
    QWidget* window = NativeWidget(form);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int go, other;  // clicks expected
    } cases[] = {
        {LineEdit(*box), Qt::Key_Return, Qt::NoModifier, 1, 0},
        {LineEdit(*box), Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {NativeWidget(*edit), Qt::Key_Return, Qt::NoModifier, 1, 0},
        {NativeWidget(*edit), Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {RadioButton(*group, 1), Qt::Key_Return, Qt::NoModifier, 1, 0},
        {NativeWidget(*go), Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {NativeWidget(*other), Qt::Key_Return, Qt::NoModifier, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->metaObject()->className() + std::string(" ") + std::to_string(c.key));
        c.focus->setFocus();
        goClicks = otherClicks = 0;
        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(goClicks, c.go);
        EXPECT_EQ(otherClicks, c.other);
    }
    LineEdit(*box)->setFocus();
    for (const char c : std::string("a.bin")) {
        QTest::keyClick(window->windowHandle(), c);
    }
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(box->Text(), "a.bin");
    EXPECT_EQ(box->Items().Count(), 1);  // Enter took nothing into the list
}

// Moving the keyboard focus onto a button changes how it looks, also on the
// default button, whose outline the toolkit's style also uses for the focus.
TEST(FocusFrame, TheKeyboardFocusOnAButtonIsVisible) {
    TForm form;
    auto* edit = new TEdit(&form);
    edit->SetBounds(8, 8, 120, 23);
    edit->SetTabOrder(0);
    auto* go = new TButton(&form);
    go->SetBounds(8, 40, 97, 25);
    go->SetCaption("&S・合計計算");
    go->SetDefault(true);
    go->SetTabOrder(1);
    auto* other = new TButton(&form);
    other->SetBounds(120, 40, 75, 25);
    other->SetCaption("&A・About");
    other->SetTabOrder(2);
    QWidget* window = NativeWidget(form);
    window->resize(220, 80);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    NativeWidget(*edit)->setFocus();

    for (TButton* button : {go, other}) {
        SCOPED_TRACE(button->Caption());
        QWidget* widget = NativeWidget(*button);
        const QImage before = widget->grab().toImage();
        for (int tabs = 0; tabs < 4 && !widget->hasFocus(); ++tabs) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        }
        ASSERT_TRUE(widget->hasFocus());
        EXPECT_NE(widget->grab().toImage(), before);
    }
}

TEST(Names, ObjectAndAccessibleNamesFollowWhatIsShown) {
    TForm form;
    auto* label = new TLabel(&form);
    label->SetName("LabelSumDec");
    label->SetCaption("1234");
    auto* button = new TButton(&form);
    button->SetName("ButtonGo");
    button->SetCaption("&S・合計計算");
    auto* group = new TRadioGroup(&form);
    group->SetCaption("符号");
    auto* edit = new TEdit(&form);
    edit->SetName("EditBeginAddr");

    EXPECT_EQ(NativeWidget(*label)->objectName(), "LabelSumDec");
    EXPECT_EQ(NativeWidget(*label)->accessibleName(), "1234");
    EXPECT_EQ(NativeWidget(*button)->objectName(), "ButtonGo");
    EXPECT_EQ(NativeWidget(*button)->accessibleName(), QString::fromUtf8("S・合計計算"));
    EXPECT_EQ(button->Caption(), "&S・合計計算");
    EXPECT_EQ(NativeWidget(*group)->accessibleName(), QString::fromUtf8("符号"));
    EXPECT_EQ(NativeWidget(*edit)->accessibleName(), "EditBeginAddr");

    // A value with its meaning: the name given stays while the caption changes.
    label->SetAccessibleName("sum8: 3F");
    label->SetCaption("3F");
    EXPECT_EQ(NativeWidget(*label)->accessibleName(), "sum8: 3F");
    label->SetAccessibleName("");
    EXPECT_EQ(NativeWidget(*label)->accessibleName(), "3F");
    label->SetCaption("40");
    EXPECT_EQ(NativeWidget(*label)->accessibleName(), "40");
}

TEST(TabOrder, FollowsTheOrderSetNotTheOrderCreated) {
    TForm form;
    auto* second = new TButton(&form);
    auto* third = new TEdit(&form);
    auto* group = new TRadioGroup(&form);
    auto* first = new TComboBox(&form);
    group->SetItems({"a", "b"});
    third->SetTabOrder(3);  // given in no particular order either
    group->SetTabOrder(2);
    second->SetTabOrder(1);
    first->SetTabOrder(0);
    form.Show();

    const std::vector<QWidget*> expected = {NativeWidget(*first), NativeWidget(*second),
                                            RadioButton(*group, 0), RadioButton(*group, 1),
                                            NativeWidget(*third)};
    // The order in which Tab visits them, starting from the window.
    std::vector<QWidget*> visited;
    QWidget* window = NativeWidget(form);
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) {
            visited.push_back(w);
        }
    }
    // The chain is a ring; read it from the first control on.
    auto start = std::find(visited.begin(), visited.end(), expected.front());
    std::rotate(visited.begin(), start, visited.end());
    EXPECT_EQ(visited, expected);
    form.Hide();
}

}  // namespace
}  // namespace kestrum
