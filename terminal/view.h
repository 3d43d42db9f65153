// Which rows of the 80 x 25 screen the terminal shows. A terminal of 25 rows
// or more shows all of them. One of H rows, 20 to 24 (24 is the default size
// of nearly every terminal window, 23 what tmux leaves of it with its status
// line), shows H consecutive rows, always ones that hold the cursor's row:
// of those, the lowest start that also shows the lowest text written since
// the last key (a prompt, a failed save's message; the editor marks the
// text and help line it paints as standing, console/services.h) or the
// message printed on row 24 while that row still shows it (so that one the
// cursor's row kept out of view comes into view at the first move that
// lets it), else the lowest start there is. A row only cleared or filled
// with blanks holds no text.
#pragma once

#include "console/screen.h"

namespace terminal {

// Fewer rows than this get the size notice instead of the screen.
constexpr int kMinTerminalRows = 20;

// The screen row shown on the terminal's top row.
int first_shown_row(const con::Screen& screen, int terminal_rows);

}  // namespace terminal
