#include "nodelist/check.h"

#include <algorithm>
#include <optional>

#include "netfiles/node_lists.h"
#include "nodelist/fed_lists.h"
#include "nodelist/list_file.h"
#include "nodelist/list_names.h"
#include "nodelist/report.h"

namespace nodelist {

namespace {

constexpr uint16_t kNoNode = 65535;

// The lists taking part in the checks across files, by their role to the
// tree's network software.
struct CrossLists {
    std::vector<size_t> nodes;  // BBSLIST.NET first, then (DOS-era) the group lists
    std::vector<size_t> links;
    std::optional<size_t> callout;
    std::vector<size_t> unread_groups;  // WWIV 5: the group lists it never reads
};

CrossLists cross_lists(std::span<const ListText> lists, netfiles::TreeKind tree) {
    CrossLists cross;
    bool network_nodes = false;
    bool network_links = false;
    for (size_t i = 0; i < lists.size(); ++i) {
        const std::string_view name = base_name(lists[i].name);
        const std::optional<netfiles::ListRole> role = netfiles::read_as(tree, name);
        const bool network = netfiles::is_network_list(name);
        if (!role) {
            if (netfiles::is_group_list(name)) cross.unread_groups.push_back(i);
            continue;
        }
        // Of a network list given twice (BBSLIST.NET and bbslist.net), the
        // first; the network list goes before the group lists.
        switch (*role) {
            case netfiles::ListRole::kNodes:
                if (network && network_nodes) break;
                cross.nodes.insert(network ? cross.nodes.begin() : cross.nodes.end(), i);
                network_nodes = network_nodes || network;
                break;
            case netfiles::ListRole::kLinks:
                if (network && network_links) break;
                cross.links.insert(network ? cross.links.begin() : cross.links.end(), i);
                network_links = network_links || network;
                break;
            case netfiles::ListRole::kCallout:
                if (!cross.callout) cross.callout = i;
                break;
        }
    }
    return cross;
}

// `read` when its first is the network's own node list (BBSLIST.NET);
// nothing otherwise.
std::vector<size_t> with_network_list(std::span<const ListText> lists, std::vector<size_t> read) {
    if (read.empty() || !netfiles::is_network_list(base_name(lists[read[0]].name))) return {};
    return read;
}

// "CONNECT.NET", "CONNECT.NET or CONNECT.5", "BBSLIST.NET, BBSLIST.5 or
// BBSLIST.7"; beyond three, the first and "or the 3 other lists".
std::string names_text(std::span<const ListText> lists, const std::vector<size_t>& which) {
    constexpr size_t kNamed = 3;
    std::string text;
    if (which.size() > kNamed) {
        return std::string(base_name(lists[which[0]].name)) + " or the " +
               std::to_string(which.size() - 1) + " other lists";
    }
    for (size_t k = 0; k < which.size(); ++k) {
        if (k > 0) text += k + 1 == which.size() ? " or " : ", ";
        text += base_name(lists[which[k]].name);
    }
    return text;
}

// The files and their nodes, as the checks across them need them.
struct Checked {
    std::span<const ListText> lists;
    std::vector<std::vector<Finding>>& findings;
    const std::vector<ListNodes>& nodes;
    const std::vector<bool>& unread;

    std::vector<size_t> read_of(const std::vector<size_t>& which) const {
        std::vector<size_t> read;
        for (const size_t i : which) {
            if (!unread[i]) read.push_back(i);
        }
        return read;
    }
    Report report(size_t i) const { return Report(lists[i].name, findings[i]); }
};

// network3 routes to a node only through a line of its own in the links
// with a destination (on a DOS-era tree, in any of its links files).
// [wwiv-rules: What network3 does across the files, 1. Routing]
void check_routes(const Checked& c, const std::vector<size_t>& node_lists,
                  const std::vector<size_t>& links) {
    const auto has_links = [&](size_t node) {
        return std::any_of(links.begin(), links.end(),
                           [&](size_t j) { return c.nodes[j].has_links(node); });
    };
    const auto line_in = [&](size_t node) -> std::optional<size_t> {
        for (const size_t j : links) {
            if (c.nodes[j].first_line(node) != 0) return j;
        }
        return std::nullopt;
    };
    const std::string all_links = names_text(c.lists, links);
    for (const size_t i : node_lists) {
        Report report = c.report(i);
        for (size_t node = 0; node < c.nodes[i].node_slots(); ++node) {
            const uint32_t line = c.nodes[i].first_line(node);
            if (line == 0 || has_links(node)) continue;
            const std::optional<size_t> own_line = line_in(node);
            const std::string which =
                own_line ? "'s line in " + std::string(base_name(c.lists[*own_line].name)) +
                               " has no links"
                         : " has no line of its own in " + all_links;
            report.add(line, Severity::kWarning,
                       "node " + std::to_string(node) + which + ": WWIV cannot route to it");
        }
    }
}

// A node may be in one group list only. [wwiv-rules: Who reads the three
// files, DOS-era trees]
void check_groups_apart(const Checked& c, const std::vector<size_t>& node_lists) {
    std::vector<size_t> groups;
    for (const size_t i : node_lists) {
        if (netfiles::is_group_list(base_name(c.lists[i].name))) groups.push_back(i);
    }
    if (groups.size() < 2) return;
    struct First {
        size_t list = 0;
        uint32_t line = 0;
    };
    std::vector<First> first(size_t{kNoNode} + 1);
    for (const size_t i : groups) {
        Report report = c.report(i);
        for (size_t node = 0; node < c.nodes[i].node_slots(); ++node) {
            const uint32_t line = c.nodes[i].first_line(node);
            if (line == 0) continue;
            if (first[node].line == 0) {
                first[node] = {i, line};
                continue;
            }
            report.add(line, Severity::kWarning,
                       "node " + std::to_string(node) + " is also in " +
                           std::string(base_name(c.lists[first[node].list].name)) + ", line " +
                           std::to_string(first[node].line) +
                           ": a node may be in one group list only");
        }
    }
}

// Members take an update only from a node their BBSLIST.NET marks % or &:
// the coordinator's own node without a mark there would have every later
// update refused. `network_list` is the BBSLIST.NET among the lists.
void check_own_mark(const Checked& c, size_t network_list, uint16_t own) {
    const ListNodes& nodes = c.nodes[network_list];
    if (nodes.first_line(own) == 0 || nodes.marked(own)) return;
    c.report(network_list)
        .add(nodes.first_line(own), Severity::kError,
             "@" + std::to_string(own) +
                 ", this system, has no % or & mark: members will refuse every later update "
                 "from it");
}

// The finding for a node list without a node line: WWIV 5's network3 stops
// on a bbslist.net without one ("bbslist.net didn't parse"); on a DOS-era
// tree whose group lists hold the nodes, BBSLIST.NET is only a date stamp.
// [wwiv-rules: bbslist.net, "No @ line at all"; Who reads the three files,
// DOS-era trees]
void weigh_empty_node_lists(const Checked& c, const CrossLists& cross, netfiles::TreeKind tree) {
    const std::vector<size_t> read = c.read_of(cross.nodes);
    const bool groups_have_nodes = std::any_of(read.begin(), read.end(), [&](size_t i) {
        return netfiles::is_group_list(base_name(c.lists[i].name)) && c.nodes[i].node_lines > 0;
    });
    for (const size_t i : read) {
        if (c.nodes[i].node_lines > 0 || !netfiles::is_network_list(base_name(c.lists[i].name)))
            continue;
        std::vector<Finding>& found = c.findings[i];
        const auto whole =
            std::find_if(found.begin(), found.end(), [](const Finding& f) { return f.line == 0; });
        if (whole == found.end()) continue;
        if (tree == netfiles::TreeKind::kWwiv5) {
            whole->severity = Severity::kError;
            whole->text = finding_text(*whole);
            whole->consequence = "WWIV's network3 stops: the list does not parse";
        } else if (groups_have_nodes) {
            found.erase(whole);
        }
    }
}

}  // namespace

std::vector<Finding> check_fed_lists(std::span<const ListText> lists, const CheckContext& context,
                                     const FeedList& feed, std::vector<bool>& unread) {
    std::vector<std::vector<Finding>> findings(lists.size());
    std::vector<ListNodes> nodes(lists.size());
    unread.assign(lists.size(), false);
    const CrossLists cross = cross_lists(lists, context.tree);
    const auto check = [&](size_t i, const ListedNodes* listed) {
        Report report(lists[i].name, findings[i]);
        ListChecker checker(lists[i], report, nodes[i], listed);
        if (feed(i, checker)) {
            checker.finish();
            return;
        }
        // What was read of it says nothing of the file.
        findings[i].clear();
        nodes[i] = ListNodes();
        unread[i] = true;
    };
    // The node lists first, so that the links and callout.net are checked
    // against the nodes they list.
    std::optional<ListedNodes> listed;
    for (const size_t i : cross.nodes) check(i, nullptr);
    const Checked checked{lists, findings, nodes, unread};
    // Across files only with the network's BBSLIST.NET: a group's lists
    // alone (a partial update) are a part whose other nodes are elsewhere.
    const std::vector<size_t> node_lists = with_network_list(lists, checked.read_of(cross.nodes));
    if (!node_lists.empty()) {
        listed.emplace(ListedNodes{{}, names_text(lists, node_lists)});
        for (const size_t i : node_lists) listed->nodes.add(nodes[i].listed());
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        if (std::find(cross.nodes.begin(), cross.nodes.end(), i) != cross.nodes.end()) continue;
        const bool against_nodes =
            listed && (std::find(cross.links.begin(), cross.links.end(), i) != cross.links.end() ||
                       cross.callout == i);
        check(i, against_nodes ? &*listed : nullptr);
    }
    const std::vector<size_t> links =
        node_lists.empty() ? std::vector<size_t>{} : checked.read_of(cross.links);
    if (!node_lists.empty() && !links.empty()) check_routes(checked, node_lists, links);
    if (context.tree == netfiles::TreeKind::kDosEra) {
        check_groups_apart(checked, checked.read_of(cross.nodes));
    }
    if (context.own_node && !node_lists.empty())
        check_own_mark(checked, node_lists[0], *context.own_node);
    weigh_empty_node_lists(checked, cross, context.tree);
    // [wwiv-rules: Who reads the three files]: WWIV 5 never reads a group
    // list.
    for (const size_t i : checked.read_of(cross.unread_groups)) {
        checked.report(i).add(
            0, Severity::kWarning,
            std::string("WWIV 5 never reads a group list: this one does "
                        "nothing until it is merged into ") +
                (lists[i].kind == ListKind::kBbsList ? "bbslist.net" : "connect.net"));
    }
    std::vector<Finding> all;
    for (std::vector<Finding>& file : findings) {
        std::stable_sort(file.begin(), file.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        all.insert(all.end(), std::make_move_iterator(file.begin()),
                   std::make_move_iterator(file.end()));
    }
    return all;
}

std::vector<Finding> check_lists(std::span<const ListText> lists, const CheckContext& context) {
    std::vector<bool> unread;
    return check_fed_lists(
        lists, context,
        [lists](size_t i, ListChecker& checker) {
            checker.feed(lists[i].text);
            return true;
        },
        unread);
}

std::string finding_text(const Finding& f) {
    return f.consequence.empty() ? f.text : f.text + " (" + f.consequence + ")";
}

std::string finding_heading(const Finding& f) {
    const char* severity = f.severity == Severity::kError ? "error" : "warning";
    const std::string where = f.line == 0 ? f.file : f.file + ":" + std::to_string(f.line);
    return where + ": " + severity + ": ";
}

std::string format_finding(const Finding& f) {
    return finding_heading(f) + finding_text(f);
}

std::string fit_to_width(std::string_view before, const Finding& f, std::string_view after,
                         size_t width) {
    std::string line = std::string(before) + finding_text(f) + std::string(after);
    if (line.size() <= width) return line;
    line = std::string(before) + f.text + std::string(after);
    if (line.size() <= width) return line;
    // Cut between two words where there is a blank to cut at.
    const size_t blank = line.rfind(' ', width);
    line.resize(blank != std::string::npos && blank > 0 ? blank : width);
    return line;
}

}  // namespace nodelist
