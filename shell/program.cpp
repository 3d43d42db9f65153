#include "shell/program.h"

#include "console/plain_backend.h"
#include "console/services.h"
#include "console/terminal_backend.h"
#include "dos/termination.h"
#include "shell/config_step.h"
#include "shell/main_menu.h"
#include "shell/screen_text.h"
#include "update/packing.h"

namespace shell {

int run_program() {
    dos::install_termination_handlers();

    con::PlainBackend plain;
    con::set_backend(&plain);
    if (run_configuration_step() == ConfigStep::kFailed) return kStartupFailureExitCode;

    con::TerminalBackend terminal;
    if (!terminal.start()) {
        con::printf("qv30 needs a terminal: standard input and output must be a tty.\n");
        return kNoTerminalExitCode;
    }
    con::set_backend(&terminal);

    title_screen();
    main_menu();
    reset_screen();
    update::cleanup();
    logout();

    // The exit screen stays on the terminal; the shell goes on at row 3.
    terminal.finish();
    con::set_backend(&plain);
    return 0;
}

}  // namespace shell
