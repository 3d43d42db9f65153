#include "terminal/full_screen.h"

#include <unistd.h>

#include "console/services.h"
#include "terminal/input_reader.h"
#include "terminal/plain_backend.h"
#include "terminal/terminal_backend.h"
#include "terminal/tty_modes.h"

namespace terminal {

using con::screen;
using con::set_backend;

namespace {

InputReader& standard_input() {
    // The process has one standard input and one terminal.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static InputReader reader(STDIN_FILENO);
    return reader;
}

// The terminal's own modes, saved by whichever console reads it first.
TtyModes& standard_input_modes() {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static TtyModes modes;
    return modes;
}

PlainBackend& plain_console() {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static PlainBackend plain(standard_input(), standard_input_modes(), STDOUT_FILENO);
    return plain;
}

TerminalBackend& terminal_console() {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static TerminalBackend terminal(standard_input(), standard_input_modes(), STDOUT_FILENO);
    return terminal;
}

}  // namespace

void start_plain_console(void (*output_lost)()) {
    plain_console().on_output_lost(output_lost);
    // At once, so that keys typed from the start arrive as they were typed.
    plain_console().hold_terminal();
    set_backend(&plain_console());
}

TerminalProblem start_full_screen() {
    const TerminalProblem problem = terminal_console().open();
    if (problem != TerminalProblem::kNone) return problem;
    // Straight from one raw mode into the other: no key typed meanwhile
    // meets the terminal's line editing or its signal keys.
    plain_console().hand_over_terminal();
    set_backend(&terminal_console());
    return TerminalProblem::kNone;
}

void end_full_screen() {
    if (!terminal_console().is_open()) return;
    terminal_console().close(screen());
    set_backend(&plain_console());
}

}  // namespace terminal
