// Loads the built Qt Designer plugin the way Designer does and makes a widget.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace {

QList<QDesignerCustomWidgetInterface*> WidgetsOf(QObject* plugin) {
    if (auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(plugin)) {
        return collection->customWidgets();
    }
    if (auto* single = qobject_cast<QDesignerCustomWidgetInterface*>(plugin)) {
        return {single};
    }
    return {};
}

TEST(DesignerPlugin, OffersTheHistoryComboBoxOnSamples) {
    QPluginLoader loader(QStringLiteral(KESTRUM_DESIGNER_PLUGIN));
    QObject* plugin = loader.instance();
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();

    const auto widgets = WidgetsOf(plugin);
    ASSERT_EQ(widgets.size(), 1);
    QDesignerCustomWidgetInterface* entry = widgets.front();
    EXPECT_EQ(entry->group(), QStringLiteral("Samples"));
    EXPECT_TRUE(entry->name().endsWith(QStringLiteral("THistoryComboBox")));
    EXPECT_EQ(entry->includeFile(), QStringLiteral("components/HistoryComboBox.h"));
    EXPECT_FALSE(entry->isContainer());
    EXPECT_TRUE(entry->domXml().contains(entry->name()));

    // Designer's form owns the widget; destroying the form must release the
    // component behind it exactly once (ASan reports a leak or double free).
    auto* form = new QWidget;
    QPointer<QWidget> widget = entry->createWidget(form);
    ASSERT_FALSE(widget.isNull());
    EXPECT_EQ(widget->parentWidget(), form);
    auto* combo = qobject_cast<QComboBox*>(widget.data());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    delete form;
    EXPECT_TRUE(widget.isNull());

    // A widget that Designer deletes on its own goes the same way.
    QPointer<QWidget> alone = entry->createWidget(nullptr);
    ASSERT_FALSE(alone.isNull());
    delete alone.data();
    EXPECT_TRUE(alone.isNull());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Also when the test list is read, outside the tests' environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
