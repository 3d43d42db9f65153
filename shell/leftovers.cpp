/*
 * Runs the same two steps, settling saves and then sweeping, in the BBS directory and after it in
 * the network directory. Each directory is skipped unless its lock is held, and the notes come
 * back in that order.
 */
#include "shell/leftovers.h"

#include <string_view>

#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "dos/unfinished_save.h"
#include "update/packing.h"

namespace shell {

namespace {

void settle_saves(const dos::HostPath& dir, std::vector<std::string>& notes) {
    for (const dos::UnfinishedSave& save : dos::finish_unfinished_saves(dir))
        notes.push_back(dos::describe(save));
}

}  // namespace

std::vector<std::string> finish_what_killed_runs_left(LockedDirectories locked,
                                                      const bbs::Network& network) {
    std::vector<std::string> notes;
    if (locked.bbs) {
        const dos::HostPath bbs_dir = dos::resolve_directory("");
        settle_saves(bbs_dir, notes);
        dos::remove_leftovers(bbs_dir, dos::is_temporary_name);
    }
    if (!locked.network) return notes;
    // The network directory in one pass, found and read once.
    settle_saves(network.dir, notes);
    // Leftover archives are matched only here; the BBS directory is swept for temporary names
    // alone.
    dos::remove_leftovers(network.dir, [](std::string_view name) {
        return dos::is_temporary_name(name) || update::is_leftover_archive(name);
    });
    return notes;
}

}  // namespace shell
