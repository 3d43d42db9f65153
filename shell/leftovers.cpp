#include "shell/leftovers.h"

#include <string>
#include <string_view>

#include "bbs/config.h"
#include "bbs/network.h"
#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "update/packing.h"

namespace shell {

void remove_leftovers_of_killed_runs() {
    for (const std::string& dir : {std::string(), bbs::host_datadir()})
        dos::remove_leftovers(dos::resolve_directory(dir), dos::is_temporary_name);
    // The network directory in one pass, found and read once.
    dos::remove_leftovers(bbs::this_network().dir, [](std::string_view name) {
        return dos::is_temporary_name(name) || update::is_leftover_archive(name);
    });
}

}  // namespace shell
