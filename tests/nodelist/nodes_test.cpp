// The nodes a bbslist text gives, read as WWIV's network3 reads the lines:
// where the lines end, which count, which node and marks each gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodelist/bbslist_nodes.h"

namespace {

// "node" or "node&" / "node%" per node, in the order given back.
std::string nodes_of(std::string_view text) {
    std::string out;
    for (const nodelist::BbsListNode& n : nodelist::bbslist_nodes(text)) {
        if (!out.empty()) out += ' ';
        out += std::to_string(n.node);
        if (n.net_coordinator) out += '&';
        if (n.group_coordinator) out += '%';
    }
    return out;
}

TEST(BbsListNodes, AreTheNodesWwivReads) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"~1798088008\r\n@3 & \"Three\"\r\n; @4 comment\r\n@1 % \"One\"\r\n", "1% 3&"},
        // strtoul skips blanks; over 65535 clamps; no digits is node 0.
        {"@ 6 \"Six\"\n@70000 \"Far\"\n@abc \"None\"\n", "0 6 65535"},
        // The first line of a node wins; a second @ replaces the number.
        {"@9 \"Nine\"\n@9 % \"Again\"\n@2 @5 & \"Five\"\n", "5& 9"},
        // A line with faults is still read (the phone ends it here).
        {"@2 *555-555-0002\n", "2"},
        // A CR alone ends no line: the last @ of the one line is its node.
        {"@1 \"One\"\r@2 & \"Two\"\r", "2&"},
        // A byte-order mark hides the first line's node.
        {"\xEF\xBB\xBF@1 \"One\"\n@2 \"Two\"\n", "2"},
        // WWIV reads 4095 bytes at a time: the rest is a line of its own.
        {"@1 \"" + std::string(4090, 'n') + "\"  @7 &\n", "1 7&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(nodes_of(c.text), c.expected);
    }
}

}  // namespace
