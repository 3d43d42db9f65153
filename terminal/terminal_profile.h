// What the program knows of the terminal it runs on, built in one place for
// both consoles: the terminal's terminfo entry as the quirks of its TERM
// (terminal_quirks.h) amend it, read into the capabilities the renderer
// uses and the key decoder's table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/term_caps.h"
#include "terminal/terminal_quirks.h"

namespace terminal {

struct TerminalProfile {
    bool described = false;  // terminfo has an entry for TERM
    TermCaps caps;           // the amended entry's; all empty without one
    KeyDecoder keys;         // the entry's key capabilities, then the quirks' key rows
};

// The profile of the terminal type `term` (null or empty: none) on `fd`,
// whose terminfo entry, where there is one, becomes the current entry.
TerminalProfile load_terminal_profile(const char* term, int fd);
// The same with another table of quirks than terminal_quirks() (tests).
TerminalProfile load_terminal_profile(const char* term, int fd,
                                      const std::vector<TerminalQuirk>& quirks);

// The key rows, with their modifier forms, of the quirks that match `term`.
std::vector<KeySequence> quirk_key_rows(
    std::string_view term, const std::vector<TerminalQuirk>& quirks = terminal_quirks());

// True for a terminfo capability the profile reads: a quirk may change
// only these (a change of any other name would do nothing).
bool reads_capability(std::string_view name);

}  // namespace terminal
