// qv30's own lock of the network directory, which qv30-receive takes too: a
// qv30 at work there and a run of qv30-receive would overwrite each other's
// lists, and two runs of qv30-receive each other's record and pinned keys.
#pragma once

#include <optional>
#include <string>

#include "dos/path.h"

namespace receive {

struct NetworkLock {
    // The lock is another run's, "qv30 or qv30-receive (process 123) is at
    // work in <netdir>", and nothing may change.
    std::optional<std::string> busy;
    // The lock is this run's (sys/run_lock.h: else the run goes on without
    // one), so what a killed run left there is this run's to remove.
    bool held = false;
};

// Takes the lock for the rest of the process.
NetworkLock take_network_lock(const dos::HostPath& network_dir);

}  // namespace receive
