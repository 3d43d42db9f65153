/*
 * Builds the one-line message for each cause that keeps the full screen from starting. describe()
 * first makes the TERM value fit to show, then picks the text by cause. The three tty causes share
 * one sentence frame, and the causes that another TERM can cure share one piece of advice.
 */
#include "terminal/terminal_problem.h"

namespace terminal {

namespace {

// TERM comes from outside: quoted, and anything but printable ASCII as '?',
// so that it cannot steer the terminal it is shown on.
std::string quoted(const char* term) {
    std::string out = "\"";
    // An Esc in TERM comes out as '?'. So does each byte of a UTF-8 character, whether char is
    // signed (below ' ') or unsigned (above '~').
    for (const char* p = term; *p; ++p) out += (*p >= ' ' && *p <= '~') ? *p : '?';
    return out + "\"";
}

std::string set_term_advice() {
    return std::string("set TERM to ") + kSuggestedTerm + " or to your terminal's type";
}

// `which` brings its own verb, "is" or "are", because the text goes on with "not a tty".
std::string not_a_tty(const std::string& which) {
    return "qv30 needs a terminal: " + which +
           " not a tty; run it in a terminal window, without redirection.";
}

}  // namespace

std::string describe(TerminalProblem problem, const char* term) {
    // quoted() reads through its pointer, so null must become "" first.
    const std::string term_value = quoted(term ? term : "");
    switch (problem) {
        case TerminalProblem::kNone:
            // Falls out to the empty string below. Without a default label, compilers can warn
            // when a new enumerator has no case.
            break;
        case TerminalProblem::kInputNotATty:
            return not_a_tty("standard input is");
        case TerminalProblem::kOutputNotATty:
            return not_a_tty("standard output is");
        case TerminalProblem::kNeitherATty:
            return not_a_tty("standard input and output are");
        case TerminalProblem::kTermUnset:
            return "qv30 needs the terminal's type, but TERM is not set; " + set_term_advice() +
                   ".";
        case TerminalProblem::kTermUnknown:
            return "qv30 does not know the terminal type TERM=" + term_value +
                   " (no terminfo entry); " + set_term_advice() + ", or install ncurses-term.";
        case TerminalProblem::kNoTerminfoDatabase:
            return "qv30 finds no terminfo database to look up the terminal type TERM=" +
                   term_value +
                   " in; install ncurses-base, or set TERMINFO to a terminfo directory.";
        case TerminalProblem::kCannotPlaceCursor:
            return "qv30 cannot place the cursor on a terminal of type TERM=" + term_value + "; " +
                   set_term_advice() + ".";
        case TerminalProblem::kModesUnreadable:
            return "qv30 cannot switch the terminal to raw mode: its modes cannot be read.";
    }
    return {};
}

}  // namespace terminal
