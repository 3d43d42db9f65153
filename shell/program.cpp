#include "shell/program.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bbs/run_record.h"
#include "console/backend.h"
#include "console/services.h"
#include "editor/state.h"
#include "shell/leftovers.h"
#include "shell/main_menu.h"
#include "sys/exit_codes.h"
#include "sys/run_lock.h"
#include "sys/termination.h"
#include "terminal/full_screen.h"
#include "ui/config_step.h"
#include "ui/screen_text.h"
#include "update/packing.h"

namespace shell {

namespace {

// Takes the run lock of `lock_path`'s directory; not taken, once the user
// has been told, when another run holds it.
sys::RunLock take_run_lock(const std::string& lock_path, const char* which_directory) {
    const sys::RunLock lock = sys::take_run_lock(lock_path);
    if (lock.taken) return lock;
    if (lock.holder > 0) {
        con::printf("qv30 is already running in this %s directory (process %ld).\n",
                    which_directory, static_cast<long>(lock.holder));
    } else {
        con::printf("qv30 is already running in this %s directory.\n", which_directory);
    }
    return lock;
}

}  // namespace

int run_program() {
    sys::install_termination_handlers();
    // A hang-up or SIGTERM seen by a key reader or a long job ends the run
    // here, after the registered clean-up steps (terminal modes, temporaries).
    con::set_hangup_handler([] { sys::finish(sys::kTerminatedExitCode); });

    // The configuration step talks on plain standard input and output, so a
    // first run can be scripted and its messages stay readable afterwards. A
    // standard output pipe closed meanwhile ends the run as a failed start.
    terminal::start_plain_console([] { sys::finish(sys::kStartupFailureExitCode); });
    const sys::RunLock bbs_lock = take_run_lock(sys::kRunLockFile, "BBS");
    if (!bbs_lock.taken) return sys::kStartupFailureExitCode;
    // The run's record, owned here and handed to every step.
    const std::optional<bbs::RunRecord> run = ui::run_configuration_step();
    if (!run) return sys::kStartupFailureExitCode;
    // Two BBS directories may serve one network directory; the network
    // directory is known only now. An empty one is the BBS directory,
    // which is held already.
    const sys::RunLock network_lock =
        take_run_lock(run->network.file(sys::kRunLockFile).host(), "network");
    if (!network_lock.taken) return sys::kStartupFailureExitCode;

    if (const terminal::TerminalProblem problem = terminal::start_full_screen();
        problem != terminal::TerminalProblem::kNone) {
        con::printf("%s\n", terminal::describe(problem, std::getenv("TERM")).c_str());
        return sys::kNoTerminalExitCode;
    }
    // Only a run that goes on sweeps: one that ends at the terminal check
    // changes nothing.
    const std::vector<std::string> notes =
        finish_what_killed_runs_left({bbs_lock.held, network_lock.held}, run->network);
    // From here on a hang-up or SIGTERM leaves no update archive behind.
    update::register_cleanup_on_termination(run->network);
    // One editor state for the whole program run: a piece cut in one file
    // can be pasted into the next.
    const auto editor_state = std::make_unique<editor::EditorState>();
    title_screen(*run, notes);
    main_menu(*run, *editor_state);
    ui::reset_screen();
    update::cleanup(run->network);
    logout();
    // The exit screen stays on the terminal with the shell at row 3.
    terminal::end_full_screen();
    return 0;
}

}  // namespace shell
