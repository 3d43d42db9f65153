// How the program's main switches the console between plain standard
// input/output and the full screen on the terminal.
//
//   terminal::start_plain_console(end_run);    // first thing in main
//   ... configuration step on plain standard input and output ...
//   if (problem = terminal::start_full_screen(); problem != kNone) { print describe(problem); exit
//   2; }
//   ... title, menus ...
//   terminal::end_full_screen();               // exit screen stays, modes restored
#pragma once

#include "terminal/terminal_problem.h"

namespace terminal {

// Installs the plain console on file descriptors 0 and 1: output goes out
// at once as lines. A terminal on standard input is put into raw mode and
// read as PC keys (lines typed key by key); other input is read as bytes and
// lines as they come. `output_lost` runs when standard output is a pipe
// that was closed (SIGPIPE ignored); it must not return.
void start_plain_console(void (*output_lost)());

// Takes the terminal over for the 80 x 25 screen (raw mode, the terminal's
// terminfo entry, live resizing; hang-up, SIGTERM and crashes restore the
// terminal). The screen model is shown from the next key read or refresh
// on. Otherwise, with nothing changed, why the terminal cannot be used.
TerminalProblem start_full_screen();

// Shows the last frame, leaves the terminal's cursor where the model's
// cursor is and gives back every terminal mode; the plain console is
// installed again. Does nothing when the full screen is not running.
void end_full_screen();

}  // namespace terminal
