// One run of the program per BBS directory. Two runs in one directory undo
// each other: one's clean-up deletes the archive the other is about to send,
// and one's F1 overwrites what the other saved. The first run holds an
// advisory lock (flock) on a lock file there; the kernel drops it when the
// process ends however it ends, so a killed run never blocks the next.
#pragma once

#include <sys/types.h>

#include <string>

namespace sys {

struct RunLock {
    bool taken = false;
    pid_t holder = 0;  // when not taken: the process that holds it, 0 if unknown
};

// Takes the lock on the file `path` (created when missing) for the rest
// of this process and writes this process's id into it. A directory where
// the file cannot be created (read-only) is locked itself instead, so one
// run per directory still holds. Not taken only when another process holds
// it; then nothing has been changed.
RunLock take_run_lock(const std::string& path);

}  // namespace sys
