// Which files make a network's node lists, as the tree's network software
// reads them: WWIV 5 reads only bbslist.net, connect.net and callout.net;
// a DOS-era tree's software (WWIV 4, its network software 3.x, the "group
// setup") reads every group's BBSLIST.<n> and CONNECT.<n> as well. The one
// place the checker, the update service's destination question and
// qv30-receive's coordinator look-up ask. [wwiv-rules: Who reads the three
// files]
#pragma once

#include <optional>
#include <string_view>

#include "netfiles/tree_kind.h"

namespace netfiles {

enum class ListRole {
    kNodes,    // the node list: BBSLIST.NET (and on a DOS-era tree BBSLIST.<n>)
    kLinks,    // the links: CONNECT.NET (and CONNECT.<n>)
    kCallout,  // CALLOUT.NET
};

// What the network software of a `tree` reads the bare file name `name`
// (any case) as; nothing for a file it never reads (any other name, and on
// a WWIV 5 tree a group list).
std::optional<ListRole> read_as(TreeKind tree, std::string_view name);

// BBSLIST.<n> or CONNECT.<n>, n a signed decimal number of any length.
bool is_group_list(std::string_view name);

// BBSLIST.NET, CONNECT.NET or CALLOUT.NET, the network's own lists.
bool is_network_list(std::string_view name);

}  // namespace netfiles
