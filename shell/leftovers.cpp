#include "shell/leftovers.h"

#include <string>

#include "bbs/config.h"
#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "update/packing.h"

namespace shell {

void remove_leftovers_of_killed_runs() {
    for (const std::string& dir : {std::string(), bbs::host_datadir(), bbs::network_dir()})
        dos::remove_leftovers(dir, dos::is_temporary_name);
    update::remove_leftover_archives();
}

}  // namespace shell
