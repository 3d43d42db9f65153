// The console services' own state, shared by the files that implement them
// (output, key input, formatted input, line input, BIOS calls). Not for use
// outside the console.
#pragma once

#include <cstddef>
#include <string>

#include "console/screen.h"
#include "console/services.h"

namespace con {

struct ConsoleState {
    Screen screen;
    int pending_scan = -1;   // second half of an extended key read by getch
    std::string input_line;  // standard input: the line being consumed
    size_t input_pos = 0;
    int input_given_up_by = 0;  // the key that gave up the last typed line
};

ConsoleState& state();

// Once a frame is out, its scrolls are on the terminal: the log starts
// afresh, so that it never overflows in a screen that scrolls for long.
inline void forget_shown_scrolls(Screen& s) {
    s.scroll_log.clear();
    s.scroll_overflow = false;
}

}  // namespace con
