/*
 * Cuts a text into lines, runs the checker's own scan on each node line and keeps the first entry
 * of each node number.
 */
#include "nodelist/bbslist_nodes.h"

#include <algorithm>
#include <limits>

#include "nodelist/node_lines.h"
#include "nodelist/report.h"
#include "nodelist/wwiv_lines.h"

namespace nodelist {

std::vector<BbsListNode> bbslist_nodes(std::string_view text) {
    // The line's scan reports its faults; here only the node is wanted.
    std::vector<Finding> faults;
    Report report("", faults);
    // One slot for each uint16_t value, 65536 in all, so node 65535 still has its place.
    std::vector<bool> seen(size_t{std::numeric_limits<uint16_t>::max()} + 1, false);
    std::vector<BbsListNode> nodes;
    const auto read_line = [&](std::string_view wwiv_line) {
        for (size_t at = 0; at < wwiv_line.size(); at += kLongestRead) {
            const std::string_view line = before_nul(trim(wwiv_line.substr(at, kLongestRead)));
            if (!is_node_line(line)) continue;
            const BbsListNode node = check_bbslist_line(NodeLine{line}, report);
            // The findings go after each line, so they do not pile up over a long list.
            faults.clear();
            if (seen[node.node]) continue;
            seen[node.node] = true;
            nodes.push_back(node);
        }
    };
    WwivLines lines(false);
    lines.feed(text, read_line);
    lines.finish(read_line);
    // The numbers are distinct by now, so an unstable sort still gives one fixed order.
    std::sort(nodes.begin(), nodes.end(),
              [](const BbsListNode& a, const BbsListNode& b) { return a.node < b.node; });
    return nodes;
}

}  // namespace nodelist
