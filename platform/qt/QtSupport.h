// Helpers shared by the Qt implementations of the controls.
#pragma once

#include <QColor>
#include <QMimeData>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Language.h"
#include "platform/common/Shared.h"
#include "platform/qt/QtNative.h"

class QLabel;
class QMenu;

namespace kestrum {

// The widget property that keeps a label's full font size while it is drawn
// smaller to fit; a font height set anew clears it.
constexpr char kFullPixelSizeProperty[] = "kestrumFullPixelSize";

// The colour a TColor stands for, system colours taken from the palette.
QColor ToQColor(TColor color);

// The widget that a child of this parent goes into (null for none).
QWidget* ParentWidget(TWinControl* parent);

// Runs the default button of from's window, if it has an enabled one.
void ClickDefaultButton(QWidget* from);

// Chains the tab order of the window's controls by their TabOrder.
void ApplyTabOrder(QWidget* window);

// A label whose value can be selected with the mouse and copied: a
// double-click selects the whole value, and its context menu (made by
// MakeValueMenu, owned by the label) copies it or selects it.
void SetValueSelectable(QLabel* label, bool selectable);
QMenu* MakeValueMenu(QLabel* label);

// Lets file drops on an edit reach its form rather than end as text.
void ForwardFileDrops(QWidget* edit);

// The local files among dropped URLs, in their order, as file-system paths.
std::vector<std::string> LocalFiles(const QMimeData* data);

// Hands the local files of a drop to the form of target's window; false when none.
bool DeliverFileDrop(QWidget* target, const QMimeData* data);

// Asks for a stand-in covering Japanese wherever this family is not installed.
void SubstituteMissingFamily(const QString& family);

// Gives the toolkit the program's language (the language of the texts, or
// the one given): for Japanese, loads its Japanese texts from the folder,
// replacing any loaded before, false with the texts left as they were when they
// are not there; for English, removes them. Its default locale (dates, sizes)
// follows. Without a folder: the toolkit's own translations folder, where
// Debian's qt6-translations-l10n puts them.
bool InstallToolkitTranslations(const QString& folder, Language language);
bool InstallToolkitTranslations(const QString& folder);
void InstallToolkitTranslations();

// Makes the keyboard focus on a push button visible, also on the default one.
void InstallFocusFrameStyle();

// False when the toolkit would need a display and none is set.
bool DisplayReachable();

}  // namespace kestrum
