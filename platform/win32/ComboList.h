// The open list of a combo box shows its entries whole: it opens as wide as
// its widest entry, up to the right edge of the box's monitor, and an entry
// that is still cut shows whole in a tooltip over it while the pointer is on
// it, as the system's tree views do with their items (ComboList.cpp).
#pragma once

#include "platform/win32/SystemHeader.h"

namespace kestrum::win32 {

// Once, when the box is made: its list shows a cut entry in a tooltip.
void ShowCutEntriesWhole(HWND box);
// When the list opens (CBN_DROPDOWN): its width for the entries it holds, with
// room for a scroll bar when there are more than rows of them.
void WidenDroppedList(HWND box, int rows);
// The tooltip of the box's list once it has shown one, for the tests.
HWND EntryTooltipOf(HWND box);

}  // namespace kestrum::win32
