// Before an update leaves: the node lists it sends, checked as WWIV's
// network software reads them (nodelist/), and the nodes the packet goes
// to, looked up in the network's BBSLIST.NET. Either asks "Send anyway
// [Y/N]? " when something is wrong; with clean lists and known nodes
// nothing is shown at all.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bbs/network.h"
#include "bbs/run_record.h"
#include "dos/path.h"
#include "netfiles/update_contents.h"

namespace update {

// The node lists among the files that the runs of `contents` would pack.
std::vector<dos::HostPath> node_lists_of(const netfiles::UpdateContents& contents,
                                         const bbs::Network& network);

// Checks the node lists together. With an error, a screen of its own lists
// the errors (as many as fit, then "and N more"; each file by its bare
// name) and asks; true when there is none or the operator answered Y.
// Warnings never stop an update.
// They are checked as the run's tree reads them, with this system's node.
bool lists_may_be_sent(const std::vector<dos::HostPath>& lists, const bbs::RunRecord& run);

// Names, below the prompts, the destinations that are this system's own
// node or that the node lists of the network (netfiles/node_lists.h: on a
// DOS-era tree the group lists too) do not list (when they list any node
// and can be read) and asks; true when there are none or the operator
// answered Y. On a WWIV 5 tree a node only in a group list is named so.
bool destinations_may_be_sent(std::span<const uint16_t> destinations, const bbs::RunRecord& run);

}  // namespace update
