#include "components/designer/HistoryComboBoxPlugin.h"

#include <QIcon>
#include <QWidget>

#include "components/HistoryComboBox.h"
#include "platform/qt/QtNative.h"

namespace kestrum {

HistoryComboBoxPlugin::HistoryComboBoxPlugin(QObject* parent) : QObject(parent) {}

QString HistoryComboBoxPlugin::name() const {
    return QStringLiteral("kestrum::THistoryComboBox");
}

QString HistoryComboBoxPlugin::group() const {
    return QStringLiteral("Samples");
}

QString HistoryComboBoxPlugin::toolTip() const {
    return QStringLiteral("Editable combo box with a stored most-recently-used list");
}

QString HistoryComboBoxPlugin::whatsThis() const {
    return QStringLiteral(
        "Keeps the texts added with AddHistory, most recent first, and stores them "
        "below HKEY_CURRENT_USER in RegistryKey + SubKey.");
}

QString HistoryComboBoxPlugin::includeFile() const {
    return QStringLiteral("components/HistoryComboBox.h");
}

QIcon HistoryComboBoxPlugin::icon() const {
    return QIcon();
}

bool HistoryComboBoxPlugin::isContainer() const {
    return false;
}

// The component is created without a parent control; its widget goes into the
// designer's parent, and the component lives exactly as long as that widget.
QWidget* HistoryComboBoxPlugin::createWidget(QWidget* parent) {
    auto* box = new THistoryComboBox(nullptr);
    QWidget* widget = NativeWidget(*box);
    BindLifetimeToWidget(box);
    widget->setParent(parent);
    return widget;
}

QString HistoryComboBoxPlugin::domXml() const {
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"kestrum::THistoryComboBox\" name=\"HCBox\"/>\n"
        "</ui>\n");
}

}  // namespace kestrum
