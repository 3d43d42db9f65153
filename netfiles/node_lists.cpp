/*
 * Classifies a bare file name in two steps, first by its prefix in one shared table and then by
 * its extension, with the kind of tree deciding whether a group list has a role.
 */
#include "netfiles/node_lists.h"

#include "dos/ascii_case.h"
#include "dos/wildcard.h"

namespace netfiles {

namespace {

// What a group list's or a network list's name begins with, by role.
struct ListName {
    std::string_view base;  // "BBSLIST."
    ListRole role;
    bool has_group_lists;
};

constexpr ListName kListNames[] = {
    {"BBSLIST.", ListRole::kNodes, true},
    {"CONNECT.", ListRole::kLinks, true},
    {"CALLOUT.", ListRole::kCallout, false},
};

const ListName* list_name_of(std::string_view name) {
    for (const ListName& list : kListNames) {
        // The name must be strictly longer, so a bare "BBSLIST." matches no row and the extension
        // cut off later is never empty.
        if (name.size() > list.base.size() &&
            dos::equal_ignoring_case(name.substr(0, list.base.size()), list.base))
            return &list;
    }
    return nullptr;
}

bool has_net_extension(std::string_view name, const ListName& list) {
    return dos::equal_ignoring_case(name.substr(list.base.size()), "NET");
}

}  // namespace

bool is_group_list(std::string_view name) {
    const ListName* list = list_name_of(name);
    return list != nullptr && list->has_group_lists && dos::is_group_name(name);
}

bool is_network_list(std::string_view name) {
    const ListName* list = list_name_of(name);
    return list != nullptr && has_net_extension(name, *list);
}

std::optional<ListRole> read_as(TreeKind tree, std::string_view name) {
    const ListName* list = list_name_of(name);
    if (list == nullptr) return std::nullopt;
    // NET is tested before the tree, so BBSLIST.NET has a role on both kinds of tree, BBSLIST.5
    // only on a DOS-era one.
    if (has_net_extension(name, *list)) return list->role;
    if (tree == TreeKind::kDosEra && is_group_list(name)) return list->role;
    return std::nullopt;
}

}  // namespace netfiles
