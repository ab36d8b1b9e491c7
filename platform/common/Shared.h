// Toolkit-free helpers that every window backend uses, so that the rules they
// hold are the same under each toolkit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"

namespace kestrum {

class TForm;

// Runs an event handler through the application's exception display.
void Fire(const TNotifyEvent& handler);

// Hands dropped local files to the form's OnDropFiles; false when there are none
// (the drop is then not the form's).
bool DeliverDroppedFiles(TForm* form, const std::vector<std::string>& files);

// A caption as it reads without its accelerator mark: "&S・合計" reads "S・合計",
// "&&" is a literal "&".
std::string WithoutAccelerator(const std::string& caption);

// The text of a message box with the line breaks it is shown with. Each line
// of the text that fits maxWidth (as width measures one character) stays
// whole; a longer one is broken into lines of about equal width, after a
// clause, a blank or a path separator where one is near, and never before
// closing punctuation.
std::string BreakMessageLines(std::string_view text,
                              const std::function<int(std::string_view)>& width, int maxWidth);

// Throws std::out_of_range with the list's message unless 0 <= index < limit.
void CheckListIndex(int index, int limit);

// A selectable label's value: its text without the blanks that end it (a
// preview "12 34 " is the value "12 34"). A double-click selects it whole,
// sign and all, and the label's context menu (msg::kMenuCopy,
// msg::kMenuSelectAll) copies it.
std::string_view ValueText(std::string_view text);

// The file name of the program in argv[0], without its folder or ".exe".
std::string ProgramName(const char* path);

// Where a radio group puts an item: items fill the columns top to bottom, as
// many rows as the fullest column needs.
struct GridCell {
    int column;
    int row;
};
int RadioRows(int count, int columns);
GridCell RadioCell(int index, int count, int columns);

// Where a window goes whose outer rectangle is asked for at left, top: there
// when it fits the work area (the screen without its panels), otherwise
// moved just far enough to lie inside it; a window larger than the area keeps
// its top-left corner, with its title bar, inside.
struct ScreenRect {
    int left, top, width, height;
};
ScreenRect FitIntoWorkArea(ScreenRect window, ScreenRect workArea);

// The controls that take part in the tab order (TabOrder() >= 0), by that order;
// those with the same order keep the order given.
std::vector<TControl*> InTabOrder(const std::vector<TControl*>& controls);

}  // namespace kestrum
