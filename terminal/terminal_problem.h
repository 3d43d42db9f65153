// Why the full screen cannot start, each cause with a one-line message that
// names it and says what to do.
#pragma once

#include <string>

namespace terminal {

enum class TerminalProblem {
    kNone,
    kInputNotATty,
    kOutputNotATty,
    kNeitherATty,
    kTermUnset,           // TERM is missing or empty
    kTermUnknown,         // TERM names no terminfo entry
    kNoTerminfoDatabase,  // there is no terminfo database to look TERM up in
    kCannotPlaceCursor,   // the entry has no cursor addressing (TERM=dumb)
    kModesUnreadable,     // the terminal's modes cannot be read
};

// The terminal type the messages suggest: the usual choice on a Linux desk,
// which every terminal window emulates, and an entry of every terminfo
// database.
constexpr const char* kSuggestedTerm = "xterm-256color";

// The message for `problem`, without a line end; `term` is $TERM (may be
// null). The TERM value is shown with its control bytes made harmless.
std::string describe(TerminalProblem problem, const char* term);

}  // namespace terminal
