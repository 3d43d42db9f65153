// Which rows of the 80 x 25 screen the terminal shows. A terminal of 25 rows
// or more shows all of them. One of 24 rows, the default size of nearly every
// terminal window (and what tmux leaves of 25 with its status line), shows
// rows 0-23, and rows 1-24 while row 24 is where things happen: the cursor is
// there, or text was written there since the last key (a prompt, the
// editor's help line, a failed save's message). A row 24 only cleared or
// filled with blanks does not count.
#pragma once

#include "console/screen.h"

namespace terminal {

// Fewer rows than this get the size notice instead of the screen.
constexpr int kMinTerminalRows = con::kRows - 1;

// The screen row shown on the terminal's top row.
int first_shown_row(const con::Screen& screen, int terminal_rows);

}  // namespace terminal
