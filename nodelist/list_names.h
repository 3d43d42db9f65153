// The names of the node lists, as DOS 8.3 names in any case.
#pragma once

#include <string_view>

namespace nodelist {

// The file's own name, past any directory part (`/` or `\`).
std::string_view base_name(std::string_view name);

// WWIV 5's own lists (bbslist.net, connect.net, callout.net), the only ones
// its network software reads; the group files do nothing until merged in.
bool is_network_list(std::string_view name);

}  // namespace nodelist
