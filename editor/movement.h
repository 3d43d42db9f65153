// The editor's cursor movement. Each command moves curloc, scrnx and scrny
// together and keeps the window in step: at the window's top or bottom edge
// it scrolls one row and paints only the line that comes into view; only
// the page commands, Home and End repaint the whole window. The text never
// changes, and no walk goes past either end of it.
#pragma once

#include "editor/state.h"

namespace editor {

// One character back; from the start of a line onto the CR of the previous
// one (the column becomes that line's length, which may exceed 79).
void left(EditorState& ed);
// One character on; from a line end, or past column 79, to column 0 of the
// next row (on row 23 the window scrolls and the cursor goes to the start of
// the next line instead).
void right(EditorState& ed);
// To the previous / next line, keeping the screen column as far as the line
// reaches; at row 0 / row 23 the window scrolls by one row.
void upline(EditorState& ed);
void downline(EditorState& ed);
// 24 lines on / back, with the cursor's line on row 0 and column 0.
void pagedown(EditorState& ed);
void pageup(EditorState& ed);
// The start of the text.
void home(EditorState& ed);
// The window ending with the last lines of the text (pageup from its end).
void gotoend(EditorState& ed);

}  // namespace editor
