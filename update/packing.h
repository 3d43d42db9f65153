// Packing the update archives with the built-in archiver, and removing them
// again when the program ends.
#pragma once

#include <string>
#include <string_view>

#include "bbs/network.h"
#include "bbs/run_record.h"
#include "dos/archiver.h"
#include "netfiles/update_contents.h"

namespace update {

// Packs the archive of `contents` in the network directory, one archiver run
// after another, under the packing messages, then waits for a key. False
// when packing failed (a file could not be packed, the archive could not be
// written): the screen said so and the archive must not be sent.
bool pack(const netfiles::UpdateContents& contents, const bbs::RunRecord& run);

// The archive of `contents` in the network directory.
dos::HostPath archive_path(const netfiles::UpdateContents& contents, const bbs::Network& network);

// What the archiver is handed for one run of `contents`.
dos::ArchiveRequest archiver_request(const netfiles::UpdateContents& contents,
                                     netfiles::ArchiverRun run, const bbs::Network& network);

// Deletes the update archives of `network`; failures are ignored (an
// archive that was never made). The packet and any file sent as another
// file stay.
void cleanup(const bbs::Network& network);

// True for the name of an update archive or of one of packing's
// temporaries (dos/archive_temporary.h): what a killed run leaves in the
// network directory and the start removes (so an archive is only ever one
// this run made).
bool is_leftover_archive(std::string_view name);

// Makes a hang-up or SIGTERM run cleanup(network) too, so no stale archive
// is left for a later run to add onto; the id is sys::unregister's.
int register_cleanup_on_termination(const bbs::Network& network);

}  // namespace update
