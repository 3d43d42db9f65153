#include "nodelist/list_names.h"

#include <algorithm>

#include "dos/ascii_case.h"
#include "netfiles/update_contents.h"

namespace nodelist {

std::string_view base_name(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::optional<ListKind> list_kind(std::string_view file_name) {
    const std::string_view base = base_name(file_name);
    // No DOS name holds a control character; one found on disk is never
    // shown (it could be a terminal's escape sequence).
    if (std::any_of(base.begin(), base.end(), [](char c) { return c >= 0 && c < ' '; }) ||
        base.find('\x7f') != std::string_view::npos) {
        return std::nullopt;
    }
    // CALLOUT.NET is the one node list no update carries.
    if (dos::equal_ignoring_case(base, "CALLOUT.NET")) return ListKind::kCallout;
    const std::optional<netfiles::CarriedFile> carried = netfiles::carried_file_of(base);
    switch (carried ? carried->node_list : netfiles::NodeList::kNone) {
        case netfiles::NodeList::kBbsList:
            return ListKind::kBbsList;
        case netfiles::NodeList::kConnect:
            return ListKind::kConnect;
        case netfiles::NodeList::kNone:
            break;
    }
    return std::nullopt;
}

}  // namespace nodelist
