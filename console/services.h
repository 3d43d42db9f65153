// The console services the program takes from the PC platform: colours,
// clearing, console output and standard output sharing one cursor, key input
// with and without scan codes, formatted console input, line input, and the
// BIOS video calls that place the cursor and scroll a window.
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

// One key, no echo; an extended key gives 0 and then its scan code.
int getch();
// bioskey(0): scan code * 256 + character code (0 for an extended key).
int bioskey(int cmd);

// Formatted console input with "%d" (int*), "%u" (unsigned*) and "%s"
// (char*, with an optional width such as "%15s"; without a width at most 79
// characters are stored). Keys are read with getch and echoed with putch;
// Enter echoes as a return to column 0. Blanks and Enter before a field are
// skipped; the key that ends the field is consumed. Returns the number of
// fields converted.
int cscanf(const char* fmt, ...) __attribute__((format(scanf, 1, 2)));

// What the last numeric field of cscanf held, for callers that must refuse
// a bad entry rather than store it: whether any digit was typed, the value
// with its sign (saturated far beyond 16 bits), and the key that ended it
// (27 when Esc ended or began it). A field that begins with something other
// than a sign or digit is read on to the end of the line (Enter), echoed, so
// the whole bad entry goes at once.
struct NumberEntry {
    bool has_digits = false;
    long long value = 0;
    int terminator = 0;
};
NumberEntry last_number_entry();
// Reads one numeric field exactly as cscanf's "%d" and "%u" do.
NumberEntry cscan_number();

// Standard input. From a file or a pipe a line is the host's own; from a
// terminal it is typed with echo on the standard-output channel and Backspace
// editing, ended by Enter, and extended keys are left out. Before the full
// screen, Ctrl-C or Esc gives the input up, which reads as its end.
// scanf supports "%u" (unsigned*) only: it skips blanks and line ends and
// leaves the rest of the line for the next read. Returns 1 on success, 0 on
// a non-number (the offending text stays pending), EOF at end of input.
int scanf(const char* fmt, ...) __attribute__((format(scanf, 1, 2)));
// What the last scanf "%u" saw, as for cscanf. After EOF the terminator is
// the key that gave the input up, 0 when it just ended.
NumberEntry last_scanf_entry();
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
