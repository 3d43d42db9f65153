// The terminal library the full screen is drawn with, named with its
// version (for qv30 --version).
#pragma once

#include <string>

namespace terminal {

// "ncurses 6.4.20221231".
std::string terminal_library_version();

}  // namespace terminal
