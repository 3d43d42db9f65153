// The console services the program takes from the PC platform: colours,
// clearing, console output and standard output sharing one cursor, key input
// in DOS's two codes per extended key, line input, and the BIOS video calls
// that place the cursor and scroll a window.
//
// The names clash with the C library, so they live in `con`; callers write
// con::printf, con::getch and so on.
#pragma once

#include <cstdarg>
#include <string>

#include "console/keys.h"
#include "console/screen.h"

namespace con {

// The one screen model. Tests read it; reset_console() puts it back to the
// start-up state (blank light grey on black, cursor at 0,0, no key pending).
Screen& screen();
void reset_console();

void textcolor(int c);
void textbackground(int c);
void clrscr();
void clreol();

// Console output: current colours; "\n" down a row keeping the column, "\r"
// to column 0, 8 back one column (not past 0), 7 rings the bell; column 79
// wraps, going below row 24 scrolls up with a blank row in the current colours.
int putch(int c);
int cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void cputs(const std::string& s);

// Standard output: shown at once at the cursor, keeping the colours of the
// cells it writes; "\n" is CR LF. On a plain backend the bytes go out as they
// are.
int printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void stdout_write(const std::string& s);

// What was written on rows `first` to `last` since the last key stands
// there on every screen of its kind (the editor's text and help line): no
// news a terminal of fewer rows must bring into view, unlike a prompt or a
// message.
void mark_rows_standing(int first, int last);
// The other way round: rows to bring into view with the cursor's row as if
// just written, for a screen that wants its bottom line seen.
void mark_rows_news(int first, int last);

// One key, no echo; an extended key gives 0 and then its scan code. For the
// screens that take keys as DOS did; the typed reads are in typed_input.h.
int getch();

// Standard input. From a file or a pipe a line is the host's own; from a
// terminal it is typed with echo on the standard-output channel and Backspace
// editing, ended by Enter, and extended keys are left out. Before the full
// screen, Ctrl-C or Esc gives the input up, which reads as its end. Numbers
// are read from it with read_input_number (typed_input.h).
// Drops what is left of the pending input line (after a refused entry).
void discard_input_line();
// gets: one line without its end; false at end of input.
bool gets(std::string& line);

// BIOS video services, page 0. Only the low 8 bits of each coordinate are
// used, as the BIOS takes bytes.
void bios_set_cursor(int row, int col);
// Function 6 (up) and 7 (down); lines == 0 blanks the window.
void bios_scroll_up(int lines, int top, int left, int bottom, int right, int fill_attr);
void bios_scroll_down(int lines, int top, int left, int bottom, int right, int fill_attr);

// Shows what has been drawn so far without waiting for a key.
void refresh();
void bell();

}  // namespace con
