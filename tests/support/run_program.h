// Runs an outside program (unzip, zip) for a test and collects what it
// prints; no shell is involved.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int exit_code = -1;  // -1 when it could not be started or did not exit
    std::string output;  // standard output and standard error together
};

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
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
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

}  // namespace test_support
