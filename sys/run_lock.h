// One run of the program per directory it works in: the BBS directory and
// the network directory. Two runs in one directory undo each other: one's
// clean-up deletes the archive or temporary file the other is about to
// send, and one's F1 overwrites what the other saved. The first run holds
// an advisory lock (flock) on the directory itself, which every user who
// may run there can take (it needs no file's permission); the kernel drops
// it when the process ends however it ends, so a killed run never blocks
// the next. A lock file beside it only tells a second run the first one's
// process id.
#pragma once

#include <sys/types.h>

#include <string>

namespace sys {

struct RunLock {
    bool taken = false;
    pid_t holder = 0;  // when not taken: the live process that holds it, 0 if unknown
};

// Takes the lock of the directory that `path` lies in for the rest of this
// process; a directory this process holds already (the same one under
// another name) is taken at once. Writes this process's id into the lock
// file `path` (created when missing, mode 0644, so other users read the
// number) and removes it at the end of the run, but only where it is this
// program's own: a regular file with one link; a FIFO, a device, a
// symbolic link or a file with other hard links is left as it is. Not
// taken only when another process holds the lock; then nothing has been
// changed, and `holder` is the id in the file if that process lives.
RunLock take_run_lock(const std::string& path);

}  // namespace sys
