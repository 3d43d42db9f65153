#include "shell/program.h"

#include "bbs/config_step.h"
#include "bbs/screen_text.h"
#include "console/backend.h"
#include "console/services.h"
#include "shell/main_menu.h"
#include "sys/exit_codes.h"
#include "sys/termination.h"
#include "terminal/full_screen.h"
#include "update/packing.h"

namespace shell {

int run_program() {
    sys::install_termination_handlers();
    // A hang-up or SIGTERM seen by a key reader or a long job ends the run
    // here, after the registered clean-up steps (terminal modes, temporaries).
    con::set_hangup_handler([] { sys::finish(sys::kTerminatedExitCode); });

    // The configuration step talks on plain standard input and output, so a
    // first run can be scripted and its messages stay readable afterwards.
    con::start_plain_console();
    if (bbs::run_configuration_step() == bbs::ConfigStep::kFailed)
        return sys::kStartupFailureExitCode;

    if (!con::start_full_screen()) {
        con::printf("qv30 needs a terminal: standard input and output must be a tty.\n");
        return sys::kNoTerminalExitCode;
    }
    title_screen();
    main_menu();
    bbs::reset_screen();
    update::cleanup();
    logout();
    // The exit screen stays on the terminal with the shell at row 3.
    con::end_full_screen();
    return 0;
}

}  // namespace shell
