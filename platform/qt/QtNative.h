// The Qt side of the platform layer's controls, for the backend itself, its
// tests and the Qt Designer plugin. The rest of the program uses the contract
// headers only.
#pragma once

#include <QString>
#include <string>

#include "platform/Controls.h"

class QWidget;

namespace kestrum {

// The widget behind a control.
QWidget* NativeWidget(const TControl& control);

// For a control made with a null parent whose widget is then handed to a
// foreign parent (Qt Designer): the control is deleted, once, when its widget
// is destroyed. Deleting the control directly stays allowed and then destroys
// the widget as usual.
void BindLifetimeToWidget(TControl* control);

// UTF-8 both ways; bytes that are not valid UTF-8 come back unchanged
// (QtText.cpp), so that any file name of the system survives the controls.
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

}  // namespace kestrum
