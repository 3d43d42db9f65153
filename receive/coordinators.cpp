/*
 * Gathers the numbers of the nodes marked as group or network coordinators. coordinators_of_lists
 * picks the node lists of a directory, reads each within the size bound and hands its text to
 * coordinators_in.
 */
#include "receive/coordinators.h"

#include <optional>
#include <string>

#include "dos/archiver.h"
#include "dos/file_cause.h"
#include "dos/regular_file.h"
#include "netfiles/node_lists.h"
#include "nodelist/bbslist_nodes.h"

namespace receive {

std::set<uint16_t> coordinators_in(std::string_view bbslist_text) {
    std::set<uint16_t> coordinators;
    for (const nodelist::BbsListNode& n : nodelist::bbslist_nodes(bbslist_text)) {
        if (n.group_coordinator || n.net_coordinator) coordinators.insert(n.node);
    }
    return coordinators;
}

std::set<uint16_t> coordinators_of_lists(const dos::HostPath& dir, netfiles::TreeKind tree,
                                         size_t largest) {
    std::set<uint16_t> coordinators;
    for (const std::string& name : dos::names_matching(dir, "BBSLIST.*")) {
        // The pattern can match names that this tree does not read as node lists.
        if (netfiles::read_as(tree, name) != netfiles::ListRole::kNodes) continue;
        dos::FileCause cause = dos::FileCause::kNone;
        const std::optional<std::string> list =
            dos::read_regular_file(dos::resolve_in(dir, name).host(), largest, cause);
        // The sets are united, so a mark in one list is enough even where another shows the node
        // without it.
        if (list) coordinators.merge(coordinators_in(*list));
    }
    return coordinators;
}

}  // namespace receive
