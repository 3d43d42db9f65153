// The id of a process that has just ended: what a run killed outright left
// in its lock file and its temporary files' names.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test_support {

inline pid_t dead_pid() {
    const pid_t child = ::fork();
    if (child == 0) std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// `stem`, the id of a dead run and a dash: what a killed run's temporary
// files are named from.
inline std::string dead_runs_stem(const std::string& stem) {
    return stem + std::to_string(dead_pid()) + "-";
}

}  // namespace test_support
