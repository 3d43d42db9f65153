#include "nodelist/check.h"

#include <algorithm>
#include <array>

#include "nodelist/list_file.h"
#include "nodelist/list_names.h"
#include "nodelist/report.h"

namespace nodelist {

namespace {

// The .NET lists checked together, one of each kind, and what each gave.
struct NetworkLists {
    std::array<const ListText*, 3> list{};
    std::array<const ListNodes*, 3> nodes{};
    std::array<std::vector<Finding>*, 3> findings{};

    bool has(ListKind kind) const { return list[static_cast<size_t>(kind)] != nullptr; }
    const ListNodes& nodes_of(ListKind kind) const { return *nodes[static_cast<size_t>(kind)]; }
    Report report_of(ListKind kind) const {
        const auto k = static_cast<size_t>(kind);
        return Report(list[k]->name, *findings[k]);
    }
    std::string name_of(ListKind kind) const {
        return std::string(base_name(list[static_cast<size_t>(kind)]->name));
    }
};

// What network3 does with the three together: a bbslist node is routed to
// only through a connect line of its own with a destination; a connect
// destination or callout node missing from bbslist.net gets no record.
void check_across(const NetworkLists& net) {
    if (!net.has(ListKind::kBbsList)) return;
    const ListNodes& bbslist = net.nodes_of(ListKind::kBbsList);
    if (net.has(ListKind::kConnect)) {
        const ListNodes& connect = net.nodes_of(ListKind::kConnect);
        Report report = net.report_of(ListKind::kBbsList);
        const std::string connect_name = net.name_of(ListKind::kConnect);
        for (size_t node = 0; node < bbslist.node_slots(); ++node) {
            const uint32_t line = bbslist.first_line(node);
            if (line == 0 || connect.has_links(node)) continue;
            const std::string which = connect.first_line(node) == 0
                                          ? " has no line of its own in " + connect_name
                                          : "'s line in " + connect_name + " has no links";
            report.add(line, Severity::kWarning,
                       "node " + std::to_string(node) + which + ": WWIV cannot route to it");
        }
        Report connect_report = net.report_of(ListKind::kConnect);
        const std::string bbslist_name = net.name_of(ListKind::kBbsList);
        for (const auto& [to, line] : connect.destinations) {
            if (bbslist.first_line(to) != 0) continue;
            connect_report.add(line, Severity::kWarning,
                               "node " + std::to_string(to) + " is not in " + bbslist_name);
        }
    }
    if (net.has(ListKind::kCallout)) {
        const ListNodes& callout = net.nodes_of(ListKind::kCallout);
        Report report = net.report_of(ListKind::kCallout);
        const std::string bbslist_name = net.name_of(ListKind::kBbsList);
        for (size_t node = 0; node < callout.node_slots(); ++node) {
            const uint32_t line = callout.first_line(node);
            if (line == 0 || bbslist.first_line(node) != 0) continue;
            report.add(line, Severity::kWarning,
                       "node " + std::to_string(node) + " is not in " + bbslist_name);
        }
    }
}

}  // namespace

std::vector<Finding> check_lists(std::span<const ListText> lists) {
    std::vector<std::vector<Finding>> findings(lists.size());
    std::vector<ListNodes> nodes(lists.size());
    NetworkLists net;
    for (size_t i = 0; i < lists.size(); ++i) {
        Report report(lists[i].name, findings[i]);
        check_list_file(lists[i], report, nodes[i]);
        const auto k = static_cast<size_t>(lists[i].kind);
        if (is_network_list(lists[i].name) && net.list[k] == nullptr) {
            net.list[k] = &lists[i];
            net.nodes[k] = &nodes[i];
            net.findings[k] = &findings[i];
        }
    }
    check_across(net);
    std::vector<Finding> all;
    for (std::vector<Finding>& file : findings) {
        std::stable_sort(file.begin(), file.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        all.insert(all.end(), std::make_move_iterator(file.begin()),
                   std::make_move_iterator(file.end()));
    }
    return all;
}

std::string format_finding(const Finding& f) {
    const char* severity = f.severity == Severity::kError ? "error" : "warning";
    const std::string where = f.line == 0 ? f.file : f.file + ":" + std::to_string(f.line);
    return where + ": " + severity + ": " + f.text;
}

}  // namespace nodelist
