// The update's node lists through the node-list checker that qv30's editor
// and update service use: BBSLIST.*, CONNECT.* and the cross-file checks of
// the .NET lists among them. One error refuses the whole update; warnings
// are only told.
#pragma once

#include <string>
#include <vector>

#include "netfiles/tree_kind.h"
#include "receive/update_archive.h"

namespace receive {

struct ListCheck {
    std::vector<std::string> errors;  // "name:line: error: text", in file order
    size_t warnings = 0;              // only counted: a large list has thousands
};

// As this system's own network software will read them: `tree` is its kind.
ListCheck check_update_lists(const std::vector<UpdateFile>& files, netfiles::TreeKind tree);

}  // namespace receive
