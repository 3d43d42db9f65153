// At start, once the run lock is held and the configuration is known: what
// a killed run of the program left behind is removed.
#pragma once

namespace shell {

// The program's own temporary files in the BBS main directory, the host's
// data directory and the network directory, and the update archives (with
// the archiver's temporary files) in the network directory. Names of other
// programs' files are never touched.
void remove_leftovers_of_killed_runs();

}  // namespace shell
