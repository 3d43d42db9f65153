// The editor's screen: rows 0-23 show the text window, one line per row from
// its first character and at most 79 characters (columns 0-78); row 24
// holds the help line and the prompts. Everything is light grey on black.
//
// Two output channels share the one cursor: character output (con::putch)
// writes with the current colours; standard output (con::printf) keeps the
// colours of the cells it writes. Clearing and scrolling go through the BIOS
// video services and fill with attribute 7.
//
// Coordinates are 0-based; only their low 8 bits reach the BIOS, and
// nothing here checks them against the screen. None of these functions
// changes the text, scrnx or scrny.
#pragma once

#include <cstddef>

#include "editor/state.h"

namespace editor {

// BIOS cursor placement, 0-based (not the console library's 1-based one).
void gotoxy(int x, int y);
// Blanks columns 0-78 of row y with character output; column 79 stays and
// the cursor is left there.
void clrline(int y);
// Blanks, from (x, y), one cell per character from curloc to the end of its
// line (CR or NUL), never past column 78; the blanks keep the cells'
// colours. The cursor is left after the last blank.
void edit_clr_eol(const EditorState& ed, int x, int y);
// Blanks all 25 rows; the cursor stays.
void edit_clrscr();
// Moves the area from (x, y) to (79, 23) down one row; row y becomes blank.
void scrolldn(int x, int y);
// Moves the area from (topx, topy) to (endx, endy) up one row; row endy
// becomes blank. A window whose top lies below its bottom moves nothing.
void scrollup(int topx, int topy, int endx, int endy);
// Writes the rest of the line from p at the cursor, which stands in column
// scrnx, up to its CR, the NUL or column 78. Nothing is blanked after it.
void printline(const EditorState& ed, const char* p);
// Paints the text from p, starting at (x, y), row by row down to the end of
// row 23 or the end of the text. Only the text's characters are written;
// callers that repaint the whole window clear it first.
void display_scrn(int x, int y, const char* p);
// The help line on row 24, columns 0-76, through standard output.
void help();
// After a key's painting: the text window's rows stand there (a join, a
// scroll or a repaint paints them), so a window of fewer rows than the
// screen shows the cursor's rows, and row 24 for a prompt or message, or
// with the cursor on the last text row.
void end_key_paint(const EditorState& ed);

// How many characters of its line stand before p (p in buf, at most endloc).
size_t column_in_line(const EditorState& ed, const char* p);
// The line shown on row 0: scrny lines above the cursor's line. A repaint
// from it (display_scrn) draws the window as it stands.
const char* window_top(const EditorState& ed);
// Clears the screen and paints the window from window_top and the help line.
void repaint_window(const EditorState& ed);

// A short message on row 24 in place of the help line (a failed save, a file
// that did not fit). The help line comes back with the next command that
// draws it. The cursor is left after the message.
void show_notice(const char* text);

}  // namespace editor
