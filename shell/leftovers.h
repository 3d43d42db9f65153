// At start, once the run locks are held and the configuration is known:
// what a killed run of the program left behind is removed.
#pragma once

#include "bbs/network.h"

namespace shell {

// The directories whose run lock this run holds: only there can no other
// run be at work, so only there is what a killed one left this run's to
// remove.
struct LockedDirectories {
    bool bbs = false;
    bool network = false;
};

// The program's own temporary files of runs no longer alive in the BBS
// main directory and the network directory, and the update archives (with
// the archiver's temporary files) in the network directory, each where its
// lock is held. Names of other programs' files, or of a run still alive,
// are never touched.
void remove_leftovers_of_killed_runs(LockedDirectories locked, const bbs::Network& network);

}  // namespace shell
