// The packet screen: wraps one file of the network directory into the
// network packet PQV30.NET, addressed to one node or to a list of nodes.
#pragma once

#include <string>

#include "bbs/run_record.h"
#include "netfiles/update_contents.h"

namespace update {

// Asks for the addresses and writes the packet with the archive of
// `contents`, which packing made.
void send_archive(const netfiles::UpdateContents& contents, const bbs::RunRecord& run);

// The same with a file of the network directory whose name the operator
// types; a node list among them is checked first.
void send_other_file(const bbs::RunRecord& run);

// True for a name that stays inside the network directory and fits the
// packet screen's 15 characters: no directory, drive or parent part.
bool is_plain_file_name(const std::string& name);

}  // namespace update
