// The update's node lists through the node-list checker that qv30's editor
// and update service use: BBSLIST.*, CONNECT.* and the cross-file checks of
// the .NET lists among them. One error refuses the whole update; warnings
// are only told.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "netfiles/tree_kind.h"
#include "receive/update_archive.h"

namespace receive {

// A network has at most 65,535 nodes, each one line of a list: a list of
// four times that many lines is no network's. Each line may be a finding
// held in memory, and a few kilobytes of archive inflate to millions.
constexpr size_t kMostListLines = size_t{1} << 18;
// The errors told one by one; the rest are counted.
constexpr size_t kErrorsTold = 100;

struct ListCheck {
    std::optional<std::string> too_long;  // a list of more than kMostListLines lines: which
    std::vector<std::string> errors;      // "name:line: error: text": the first kErrorsTold
    size_t error_count = 0;
    size_t warnings = 0;  // only counted: a large list has thousands
};

// As this system's own network software will read them: `tree` is its kind.
ListCheck check_update_lists(const std::vector<UpdateFile>& files, netfiles::TreeKind tree);

}  // namespace receive
