// The nodes that this system's own bbslist.net marks as coordinators, read
// as WWIV's network3 reads the flags: `%` (group coordinator) or `&`
// (network coordinator) anywhere on a node's line outside its phone,
// registration number and quoted name. Only they may change the lists.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>

namespace receive {

// The coordinators of the list's text, its nodes read as nodelist/ reads
// them (as in WWIV, the first line of a node wins).
std::set<uint16_t> coordinators_in(std::string_view bbslist_text);

}  // namespace receive
