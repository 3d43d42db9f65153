/*
 * Takes the run lock file inside the network directory and turns the outcome into a NetworkLock,
 * with a text for the log when another process is at work there.
 */
#include "receive/network_lock.h"

#include "sys/run_lock.h"

namespace receive {

NetworkLock take_network_lock(const dos::HostPath& network_dir) {
    const sys::RunLock lock =
        sys::take_run_lock(dos::resolve_in(network_dir, sys::kRunLockFile).host());
    NetworkLock taken;
    taken.held = lock.held;
    // Only a lock not taken stops the caller; taken but not held leaves busy empty. A holder of 0
    // is left out of the text.
    if (!lock.taken)
        taken.busy =
            "qv30 or qv30-receive" +
            (lock.holder ? " (process " + std::to_string(lock.holder) + ")" : std::string()) +
            " is at work in " + network_dir.dos();
    return taken;
}

}  // namespace receive
