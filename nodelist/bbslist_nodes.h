// The nodes a bbslist text gives as WWIV 5's network3 reads them, for the
// callers that ask which nodes a list has (is a node known, who is a
// coordinator) rather than whether the list is sound: read line by line as
// the checker reads it, so that both agree on every node.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nodelist {

struct BbsListNode {
    uint16_t node = 0;               // as strtoul reads it, clamped to 65535
    bool net_coordinator = false;    // & among the flags
    bool group_coordinator = false;  // % among the flags
};

// Every node of the text, sorted by node: the first line of a node wins, as
// in WWIV. A line counts whether or not the checker finds faults in it
// (node 0 and 65535 included), as long as WWIV reads it as a node line: one
// that starts with @ once trimmed (so not a first line behind a byte-order
// mark), where a CR alone ends no line, a line longer than 4095 bytes is
// read in pieces and a NUL byte ends what is read of a line.
std::vector<BbsListNode> bbslist_nodes(std::string_view text);

}  // namespace nodelist
