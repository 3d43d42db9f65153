// The nodes that this system's own bbslist.net marks as coordinators, read
// as WWIV's network3 reads the flags: `%` (group coordinator) or `&`
// (network coordinator) anywhere on a node's line outside its phone,
// registration number and quoted name. Only they may change the lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "dos/path.h"
#include "netfiles/tree_kind.h"

namespace receive {

// The coordinators of the list's text, its nodes read as nodelist/ reads
// them (as in WWIV, the first line of a node wins).
std::set<uint16_t> coordinators_in(std::string_view bbslist_text);

// The coordinators of the node lists in the network directory `dir` as the
// tree's network software reads them (netfiles/node_lists.h): bbslist.net,
// and on a DOS-era tree every group's BBSLIST.<n> as well. A list larger
// than `largest` bytes, or one that cannot be read, gives none.
std::set<uint16_t> coordinators_of_lists(const dos::HostPath& dir, netfiles::TreeKind tree,
                                         size_t largest);

}  // namespace receive
