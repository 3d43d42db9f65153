// What terminals send and do beyond what their terminfo entries say, keyed
// by TERM. A quirk of one terminal is one row of the table in
// terminal_quirks.cpp: the TERM values it is for, the capabilities it
// changes and the key sequences it adds.
#pragma once

#include <string_view>
#include <vector>

#include "terminal/key_rows.h"

namespace terminal {

// A terminfo capability as the terminal really has it.
struct CapabilityChange {
    std::string_view name;  // its terminfo name: "kf1", "bce", "colors"
    // A string capability's bytes ("" when the terminal lacks it), a flag's
    // "1" (set) or "" (not), a number's digits.
    std::string_view value;
};

struct TerminalQuirk {
    std::string_view term_pattern;  // a shell pattern (fnmatch) on TERM
    std::vector<CapabilityChange> capabilities;
    std::vector<KeyRow> keys;
};

// Every quirk. Where two rows that match a TERM change one capability, or
// give the same bytes a key, the earlier row wins; the terminal's own key
// capabilities win over every key row.
const std::vector<TerminalQuirk>& terminal_quirks();

}  // namespace terminal
