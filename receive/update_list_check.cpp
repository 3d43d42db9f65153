#include "receive/update_list_check.h"

#include "nodelist/check.h"

namespace receive {

ListCheck check_update_lists(const std::vector<UpdateFile>& files, netfiles::TreeKind tree) {
    std::vector<nodelist::ListText> lists;
    for (const UpdateFile& f : files) {
        if (const std::optional<nodelist::ListKind> kind = nodelist::list_kind(f.name))
            lists.push_back({.name = f.name, .kind = *kind, .text = f.content});
    }
    ListCheck check;
    const nodelist::CheckContext context{tree, std::nullopt};
    for (const nodelist::Finding& finding : nodelist::check_lists(lists, context)) {
        if (finding.severity == nodelist::Severity::kError)
            check.errors.push_back(nodelist::format_finding(finding));
        else
            ++check.warnings;
    }
    return check;
}

}  // namespace receive
