#include "nodelist/check.h"

#include <algorithm>
#include <array>
#include <optional>

#include "nodelist/fed_lists.h"
#include "nodelist/list_file.h"
#include "nodelist/list_names.h"
#include "nodelist/report.h"

namespace nodelist {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Which of the lists given are the .NET lists checked together: the first
// of each kind; kNone where there is none.
std::array<size_t, 3> network_lists(std::span<const ListText> lists) {
    std::array<size_t, 3> net{kNone, kNone, kNone};
    for (size_t i = 0; i < lists.size(); ++i) {
        size_t& slot = net[static_cast<size_t>(lists[i].kind)];
        if (slot == kNone && is_network_list(lists[i].name)) slot = i;
    }
    return net;
}

// network3 routes to a bbslist node only through a connect line of its own
// with a destination. [wwiv-rules: What network3 does across the files, 1.
// Routing]
void check_routes(const ListText& bbslist, const ListNodes& listed, const ListText& connect,
                  const ListNodes& connected, std::vector<Finding>& findings) {
    Report report(bbslist.name, findings);
    const std::string connect_name(base_name(connect.name));
    for (size_t node = 0; node < listed.node_slots(); ++node) {
        const uint32_t line = listed.first_line(node);
        if (line == 0 || connected.has_links(node)) continue;
        const std::string which = connected.first_line(node) == 0
                                      ? " has no line of its own in " + connect_name
                                      : "'s line in " + connect_name + " has no links";
        report.add(line, Severity::kWarning,
                   "node " + std::to_string(node) + which + ": WWIV cannot route to it");
    }
}

}  // namespace

std::vector<Finding> check_fed_lists(std::span<const ListText> lists, const FeedList& feed,
                                     std::vector<bool>& unread) {
    std::vector<std::vector<Finding>> findings(lists.size());
    std::vector<ListNodes> nodes(lists.size());
    unread.assign(lists.size(), false);
    const std::array<size_t, 3> net = network_lists(lists);
    const size_t bbslist = net[static_cast<size_t>(ListKind::kBbsList)];
    const size_t connect = net[static_cast<size_t>(ListKind::kConnect)];
    const size_t callout = net[static_cast<size_t>(ListKind::kCallout)];
    const auto check = [&](size_t i, const ListedNodes* listed) {
        Report report(lists[i].name, findings[i]);
        ListChecker checker(lists[i], report, nodes[i], listed);
        if (feed(i, checker)) {
            checker.finish();
            return true;
        }
        // What was read of it says nothing of the file.
        findings[i].clear();
        nodes[i] = ListNodes();
        unread[i] = true;
        return false;
    };
    // bbslist.net first, so that connect.net and callout.net are checked
    // against the nodes it lists.
    std::optional<ListedNodes> listed;
    if (bbslist != kNone && check(bbslist, nullptr)) {
        listed.emplace(ListedNodes{nodes[bbslist], std::string(base_name(lists[bbslist].name))});
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        if (i == bbslist) continue;
        const bool against_bbslist = listed && (i == connect || i == callout);
        check(i, against_bbslist ? &*listed : nullptr);
    }
    if (listed && connect != kNone && !unread[connect]) {
        check_routes(lists[bbslist], nodes[bbslist], lists[connect], nodes[connect],
                     findings[bbslist]);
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

std::vector<Finding> check_lists(std::span<const ListText> lists) {
    std::vector<bool> unread;
    return check_fed_lists(
        lists,
        [lists](size_t i, ListChecker& checker) {
            checker.feed(lists[i].text);
            return true;
        },
        unread);
}

std::string format_finding(const Finding& f) {
    const char* severity = f.severity == Severity::kError ? "error" : "warning";
    const std::string where = f.line == 0 ? f.file : f.file + ":" + std::to_string(f.line);
    return where + ": " + severity + ": " + f.text;
}

std::string fit_to_width(std::string line, size_t width) {
    if (line.size() <= width) return line;
    const size_t close = line.rfind(')');
    const size_t open = line.rfind(" (");
    if (close != std::string::npos && open != std::string::npos && open < close &&
        close + 2 >= line.size())
        line.erase(open, close + 1 - open);
    if (line.size() <= width) return line;
    // Cut between two words where there is a blank to cut at.
    const size_t blank = line.rfind(' ', width);
    line.resize(blank != std::string::npos && blank > 0 ? blank : width);
    return line;
}

}  // namespace nodelist
