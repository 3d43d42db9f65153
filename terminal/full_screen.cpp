#include "terminal/full_screen.h"

#include <unistd.h>

#include "console/services.h"
#include "terminal/input_reader.h"
#include "terminal/plain_backend.h"
#include "terminal/terminal_backend.h"

namespace con {

namespace {

InputReader& standard_input() {
    static InputReader reader(STDIN_FILENO);
    return reader;
}

PlainBackend& plain_console() {
    static PlainBackend plain(standard_input(), STDOUT_FILENO);
    return plain;
}

TerminalBackend& terminal_console() {
    static TerminalBackend terminal(standard_input(), STDOUT_FILENO);
    return terminal;
}

}  // namespace

void start_plain_console() {
    set_backend(&plain_console());
}

bool start_full_screen() {
    if (!terminal_console().open()) return false;
    set_backend(&terminal_console());
    return true;
}

void end_full_screen() {
    if (!terminal_console().is_open()) return;
    terminal_console().close(screen());
    set_backend(&plain_console());
}

}  // namespace con
