/*
 * Collects the node numbers a bbslist marks as group or net coordinator; a node marked more than
 * once appears once.
 */
#include "receive/coordinators.h"

#include "nodelist/bbslist_nodes.h"

namespace receive {

std::set<uint16_t> coordinators_in(std::string_view bbslist_text) {
    std::set<uint16_t> coordinators;
    for (const nodelist::BbsListNode& n : nodelist::bbslist_nodes(bbslist_text)) {
        if (n.group_coordinator || n.net_coordinator) coordinators.insert(n.node);
    }
    return coordinators;
}

}  // namespace receive
