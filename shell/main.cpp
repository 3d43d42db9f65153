#include <csignal>
#include <cstdio>

#include "shell/check_command.h"
#include "shell/key_command.h"
#include "shell/program.h"
#include "shell/program_options.h"

namespace {

// Standard output for --help and --version; exit code 1 when it cannot be
// written (a full disk, a closed pipe), as for any failed start.
int print(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a closed pipe fails (EPIPE) rather than killing the program
    // unseen: --help and --version then end with 1, a run with the terminal's
    // modes restored.
    std::signal(SIGPIPE, SIG_IGN);
    switch (shell::requested_by(argc, argv)) {
        case shell::ProgramRequest::kHelp:
            return print(shell::usage_text());
        case shell::ProgramRequest::kVersion:
            return print(shell::version_text());
        case shell::ProgramRequest::kCheck:
            return shell::run_check(shell::files_to_check(argc, argv));
        case shell::ProgramRequest::kKey:
            return shell::run_key_command();
        case shell::ProgramRequest::kRun:
            break;
    }
    return shell::run_program();
}
