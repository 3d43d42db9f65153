// Runs a program (unzip, zip, the binaries under test) for a test and
// collects what it prints or how it ended; no shell is involved.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int exit_code = -1;  // -1 when it could not be started or did not exit
    std::string output;  // standard output and standard error together
};

// In a forked child: becomes `argv`, or ends with 127 when it cannot.
[[noreturn]] inline void exec_in_child(std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

inline ProgramRun run_program(std::vector<std::string> argv) {
    ProgramRun run;
    int out[2];
    if (::pipe(out) != 0) return run;
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        exec_in_child(argv);
    }
    ::close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        run.output.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
        if (run.exit_code == 127) run.exit_code = -1;
    }
    return run;
}

// True when `argv` starts and exits with 0 (e.g. {"unzip", "-v"}).
inline bool program_works(std::vector<std::string> argv) {
    return run_program(std::move(argv)).exit_code == 0;
}

// Runs `argv` with its standard output a pipe whose reader is already gone
// and SIGPIPE at its default; its exit code, or -1 when a signal ended it
// or it could not be started.
inline int exit_code_into_closed_pipe(std::vector<std::string> argv) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    ::close(out[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(out[1], 1);
        ::close(out[1]);
        exec_in_child(argv);
    }
    ::close(out[1]);
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

}  // namespace test_support
