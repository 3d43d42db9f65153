#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "receive/key_request.h"
#include "receive/options.h"
#include "receive/run.h"
#include "receive/setup_check.h"
#include "sys/termination.h"

namespace {

// Standard output for --help and --version; exit code 1 when it cannot be
// written.
int print(const std::string& text, FILE* to) {
    const bool written = std::fputs(text.c_str(), to) >= 0 && std::fflush(to) == 0;
    return written ? 0 : 1;
}

// This program's own path, for the eprogs.net line to add.
std::string own_program(const char* argv0) {
    char* real = ::realpath("/proc/self/exe", nullptr);
    const std::string path = real ? real : argv0;
    std::free(real);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a closed pipe fails instead of ending the program: --help
    // into a pipe closed early gives exit 1, and a log read through a pipe
    // that closes early does not end a take-in half-way (the lines still go
    // to the log file).
    std::signal(SIGPIPE, SIG_IGN);
    const receive::Invocation invocation = receive::parse_invocation(argc, argv);
    switch (invocation.request) {
        case receive::Invocation::Request::kHelp:
            return print(receive::usage_text(), stdout);
        case receive::Invocation::Request::kVersion:
            return print(receive::version_text(), stdout);
        case receive::Invocation::Request::kUsageError:
            print("qv30-receive: " + *invocation.error + "\nTry qv30-receive --help\n", stderr);
            if (!invocation.file.empty())
                receive::log_beside(invocation.file, "a wrong command line: " + *invocation.error,
                                    true);
            return 1;
        case receive::Invocation::Request::kCheckSetup: {
            const receive::SetupCheck check =
                receive::check_setup(invocation.network_number, own_program(argv[0]));
            std::string text;
            for (const std::string& line : check.lines) text += line + "\n";
            return print(text, stdout) == 0 && check.ready ? 0 : 1;
        }
        case receive::Invocation::Request::kTrust:
        case receive::Invocation::Request::kForgetKey:
            return receive::run_key_request(invocation);
        case receive::Invocation::Request::kRun:
            break;
    }
    // A hang-up or SIGTERM ends the run between two packets, and removes
    // the temporary files of a write in progress; the lists stay whole.
    sys::install_termination_handlers();
    const int status = receive::run(invocation);
    sys::run_cleanups();
    return status;
}
