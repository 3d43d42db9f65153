// The four screen-text routines every full-screen menu draws with, and the
// texts and colours the screens share.
#pragma once

#include "console/screen.h"

namespace ui {

// Every menu screen is white on blue.
constexpr int kScreenFore = con::color::kWhite;
constexpr int kScreenBack = con::color::kBlue;

// The program's name line: the main menu and the title screen have always
// written it with one space, the sub-system screens and the exit screen
// with two.
constexpr char kTitle[] = "Quorvan Version 3.0";
constexpr char kWideTitle[] = "Quorvan  Version 3.0";

// Prints `text` (at most 78 characters) centred on a width of 78 columns on
// the cursor's row in the given colours, clears the rest of the row, and
// moves to the start of the next row.
void center(int fore, int back, const char* text);
// Moves the cursor down `x` rows to column 0 ("\n\r" x times).
void cnl(int x);
// Sets the colours and clears the whole screen in them.
void color_screen(int fore, int back);
// Light grey on black, then two line ends on standard output.
void reset_screen();

}  // namespace ui
