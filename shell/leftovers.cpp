#include "shell/leftovers.h"

#include <string_view>

#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "update/packing.h"

namespace shell {

void remove_leftovers_of_killed_runs(LockedDirectories locked, const bbs::Network& network) {
    if (locked.bbs) dos::remove_leftovers(dos::resolve_directory(""), dos::is_temporary_name);
    if (!locked.network) return;
    // The network directory in one pass, found and read once.
    dos::remove_leftovers(network.dir, [](std::string_view name) {
        return dos::is_temporary_name(name) || update::is_leftover_archive(name);
    });
}

}  // namespace shell
