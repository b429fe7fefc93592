// render_item: the display text of a field item, for the screen and, in its
// report modes, for printed reports.
//
// Modes by row: row and column >= 0 draw the field at (row, column) on the
// screen (only fields marked 'D' or 'Z' for display); -1, -1 give the text
// only; -2 gives width 'X' characters (layout sample); -3 and below are the
// report modes chosen by the print letter (see render.cpp). The text is left
// in scratch_text; its letter of control is the display byte (offset 24) on
// the screen and the style byte (offset 22) in reports.
#pragma once

#include "runtime/forms/screen_items.h"

// 0, or an error code: 12 (reported as 38 / 12) when the field's data file
// is not open, the status of the field access, or that of item_pointer.
int render_item(ScreenItem* item, int row, int column);

// The handle of the open data file that holds a data-file field (the file
// with the item's application code and file number, of any company), or -1.
int field_file_handle(const ScreenItem* item);
