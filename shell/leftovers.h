// At start, once the run locks are held and the configuration is known:
// what a killed run of the program left behind is settled and removed.
#pragma once

#include <string>
#include <vector>

#include "bbs/network.h"

namespace shell {

// The directories whose run lock this run holds: only there can no other
// run be at work, so only there is what a killed one left this run's to
// remove.
struct LockedDirectories {
    bool bbs = false;
    bool network = false;
};

// Settles the saves in place a killed run left unfinished in the BBS main
// directory and the network directory (dos/unfinished_save.h), then removes
// the program's own temporary files of runs no longer alive there, and the
// update archives (with the archiver's temporary files) in the network
// directory, each where its lock is held. Names of other programs' files,
// or of a run still alive, are never touched. What the start must tell:
// one line for each save settled.
std::vector<std::string> finish_what_killed_runs_left(LockedDirectories locked,
                                                      const bbs::Network& network);

}  // namespace shell
