// One run of the program per directory it works in: the BBS directory and
// the network directory. Two runs in one directory undo each other: one's
// clean-up deletes the archive or temporary file the other is about to
// send, and one's F1 overwrites what the other saved. The first run holds
// an advisory lock (flock) on a lock file in the directory, which it takes
// only once it has opened that file for writing: the file is made with the
// directory's own write permissions as its only permissions, so a user who
// may only read the directory cannot open it at all and cannot keep a run
// out, while every user who may write the directory may take it. The lock
// itself is held through a descriptor open for reading, so that the file
// system can still be made read-only under a run. The kernel drops it when
// the process ends however it ends, so a killed run never blocks the next.
// The file also tells a second run the first one's process id.
#pragma once

#include <sys/types.h>

#include <string>

namespace sys {

// The lock file's name, in the BBS main directory and in the network
// directory; qv30-receive takes the network directory's too, so that it
// and qv30 never work there at once.
inline constexpr char kRunLockFile[] = "QV30.LCK";

struct RunLock {
    bool taken = false;  // the run may go on
    pid_t holder = 0;    // when not taken: the live process that holds it, 0 if unknown
    // The lock is this run's (else it goes on without one: a directory this
    // user may not write, a name that is no lock file, a file system without
    // locks). Only under a lock held is what a killed run left there this
    // run's to remove.
    bool held = false;
};

// Takes the lock of the lock file `path` for the rest of this process; one
// this process holds already (the same file under another name) is taken
// at once. A missing lock file is made with the directory's write
// permissions as its read and write permissions, and its group, so that
// exactly the users who may write the directory may open it for writing.
// Writes this process's id into it and removes it at the end of the run,
// but only where it is this program's own: a regular file with one link; a
// FIFO, a device or a symbolic link of that name is left as it is (the run
// goes on without the lock), a file with other hard links is locked but
// neither written nor removed. A lock file this user may not open for
// writing is, where nobody holds it and the user may write the directory,
// a dead run's and is made anew. Not taken only when another process holds
// the lock (or, to a user who may write the directory, may hold it); then
// nothing has been changed, and `holder` is the id in the file if that
// process lives.
RunLock take_run_lock(const std::string& path);

}  // namespace sys
