#include "update/send_checks.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "console/screen.h"
#include "console/services.h"
#include "dos/archiver.h"
#include "dos/ascii_case.h"
#include "dos/file_cause.h"
#include "dos/regular_file.h"
#include "netfiles/node_lists.h"
#include "nodelist/bbslist_nodes.h"
#include "nodelist/check.h"
#include "nodelist/check_files.h"
#include "ui/key_answers.h"
#include "ui/screen_text.h"
#include "update/packing.h"

namespace update {

namespace {

constexpr char kSendAnyway[] = "Send anyway [Y/N]? ";
constexpr char kBbsList[] = "BBSLIST.NET";
// The error screen: a heading, the errors, what members do with them, a
// blank row and the question.
constexpr size_t kErrorRows = static_cast<size_t>(con::kRows) - 5;
// A row of the screen, so that one error never takes two.
constexpr size_t kRowWidth = static_cast<size_t>(con::kLastColumn);
// Of the nodes not in BBSLIST.NET, as many are named as fit one row with
// "Quorvan:  Not in BBSLIST.NET: " before them and " and 65535 more." after.
constexpr size_t kNodesWidth = 32;
// WWIV's "no node", and the slots of every 16-bit node number.
constexpr uint16_t kNoNode = 65535;
constexpr size_t kNodeSlots = size_t{kNoNode} + 1;
// The largest networks' lists are a few megabytes; a BBSLIST.NET far
// larger is no list to look nodes up in.
constexpr size_t kLargestBbsList = size_t{64} << 20;
// Of the nodes a WWIV 5 tree has only in a group list, so many are named a
// row each.
constexpr size_t kGroupOnlyRows = 3;

// One error as a row: its file by the bare name, fitted to the row.
std::string error_row(nodelist::Finding f, const std::string& name) {
    f.file = name;
    return nodelist::fit_to_width(nodelist::finding_heading(f), f, "", kRowWidth);
}

// What members do with the update: `members_refuse` when their own check
// finds an error too; else the only errors are this system's own mark,
// which they do not check, so they take this update and not the next.
bool ask_after_errors(const std::vector<std::string>& rows, bool members_refuse) {
    ui::reset_screen();
    con::clrscr();
    con::printf("Quorvan:  The node lists to send have errors:\n");
    const bool cut = rows.size() > kErrorRows;
    const size_t shown = cut ? kErrorRows - 1 : rows.size();
    for (size_t i = 0; i < shown; ++i) con::printf("%s\n", rows[i].c_str());
    if (cut) con::printf("and %zu more\n", rows.size() - shown);
    con::printf("%s\n", members_refuse
                            ? "Members running qv30-receive refuse an update whose lists have "
                              "an error."
                            : "Members running qv30-receive take this update, then refuse "
                              "every later one.");
    con::printf("\n%s", kSendAnyway);
    return ui::answered_yes();
}

// The usable nodes (1 to 65534) of a bbslist file, as WWIV reads the list;
// nothing when it cannot be read.
std::optional<std::vector<uint16_t>> nodes_of_list(const dos::HostPath& path) {
    dos::FileCause cause = dos::FileCause::kNone;
    const std::optional<std::string> text =
        dos::read_regular_file(path.host(), kLargestBbsList, cause);
    if (!text) return std::nullopt;
    std::vector<uint16_t> nodes;
    for (const nodelist::BbsListNode& n : nodelist::bbslist_nodes(*text)) {
        if (n.node != 0 && n.node != kNoNode) nodes.push_back(n.node);
    }
    return nodes;
}

// The nodes of the network's node lists as its software reads them
// (netfiles/node_lists.h): BBSLIST.NET, and on a DOS-era tree every group's
// BBSLIST.<n>. On a WWIV 5 tree, the group lists it never reads say where a
// node it does not know is listed instead.
struct KnownNodes {
    std::vector<bool> known = std::vector<bool>(kNodeSlots, false);
    bool any = false;  // without a node known, none is told unknown
    // WWIV 5: the group list each node not in BBSLIST.NET is in, "" for none.
    std::vector<std::string> group_list_of = std::vector<std::string>(kNodeSlots);
};

KnownNodes known_nodes(const bbs::Network& network, netfiles::TreeKind tree) {
    KnownNodes k;
    for (const std::string& name : dos::names_matching(network.dir, "BBSLIST.*")) {
        const bool read = netfiles::read_as(tree, name) == netfiles::ListRole::kNodes;
        if (!read && !netfiles::is_group_list(name)) continue;
        const std::optional<std::vector<uint16_t>> nodes = nodes_of_list(network.file(name));
        if (!nodes) continue;
        for (const uint16_t node : *nodes) {
            if (read) {
                k.known[node] = k.any = true;
            } else if (k.group_list_of[node].empty()) {
                k.group_list_of[node] = name;
                for (char& c : k.group_list_of[node]) c = dos::fold_case(c);
            }
        }
    }
    return k;
}

// "@7, @12 and 3 more", as much as fits its part of the row.
std::string nodes_text(const std::vector<uint16_t>& nodes) {
    std::string text;
    size_t named = 0;
    for (; named < nodes.size(); ++named) {
        const std::string next = (named ? ", @" : "@") + std::to_string(nodes[named]);
        if (named > 0 && text.size() + next.size() > kNodesWidth) break;
        text += next;
    }
    if (named < nodes.size()) text += " and " + std::to_string(nodes.size() - named) + " more";
    return text;
}

}  // namespace

std::vector<dos::HostPath> node_lists_of(const netfiles::UpdateContents& contents,
                                         const bbs::Network& network) {
    std::vector<std::string> names;
    for (const netfiles::ArchiverRun run : contents.runs) {
        for (const std::string& name :
             dos::files_to_pack(archiver_request(contents, run, network))) {
            if (nodelist::list_kind(name) &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    std::vector<dos::HostPath> lists;
    for (const std::string& name : names) lists.push_back(network.file(name));
    return lists;
}

bool lists_may_be_sent(const std::vector<dos::HostPath>& lists, const bbs::RunRecord& run) {
    if (lists.empty()) return true;
    std::vector<std::string> paths;
    std::map<std::string, std::string> name_of;
    for (const dos::HostPath& list : lists) {
        paths.push_back(list.host());
        name_of[list.host()] = list.dos().substr(list.dos().find_last_of("\\/") + 1);
    }
    std::vector<std::string> rows;
    // As the tree's network software reads them; the own node's mark is what
    // members go by for who may send them updates.
    const nodelist::CheckContext context{run.tree, run.sysnum};
    for (const nodelist::Finding& f : nodelist::check_files(paths, context).findings) {
        if (f.severity == nodelist::Severity::kError) rows.push_back(error_row(f, name_of[f.file]));
    }
    if (rows.empty()) return true;
    // Members check the lists as they come, not knowing who sends them.
    const std::vector<nodelist::Finding> members_find =
        nodelist::check_files(paths, {run.tree, std::nullopt}).findings;
    const bool members_refuse = std::any_of(
        members_find.begin(), members_find.end(),
        [](const nodelist::Finding& f) { return f.severity == nodelist::Severity::kError; });
    return ask_after_errors(rows, members_refuse);
}

bool destinations_may_be_sent(std::span<const uint16_t> destinations, const bbs::RunRecord& run) {
    const uint16_t own_node = run.sysnum;
    const KnownNodes k = known_nodes(run.network, run.tree);
    bool to_own_node = false;
    std::vector<uint16_t> unknown;
    std::vector<uint16_t> in_unread_group_list;
    for (const uint16_t node : destinations) {
        if (node == own_node) {
            to_own_node = true;
        } else if (k.any && !k.known[node]) {
            std::vector<uint16_t>& which =
                k.group_list_of[node].empty() ? unknown : in_unread_group_list;
            if (std::find(which.begin(), which.end(), node) == which.end()) which.push_back(node);
        }
    }
    if (!to_own_node && unknown.empty() && in_unread_group_list.empty()) return true;
    if (to_own_node) con::cprintf("\n\rQuorvan:  @%u is this system's own node.", own_node);
    if (!unknown.empty())
        con::cprintf("\n\rQuorvan:  Not in %s: %s.", kBbsList, nodes_text(unknown).c_str());
    // One row each, as many as fit above the question.
    const size_t named = std::min(in_unread_group_list.size(), kGroupOnlyRows);
    for (size_t i = 0; i < named; ++i) {
        const uint16_t node = in_unread_group_list[i];
        con::cprintf("\n\rQuorvan:  WWIV 5 reads only %s: @%u is in %s only.", kBbsList, node,
                     k.group_list_of[node].c_str());
    }
    if (named < in_unread_group_list.size())
        con::cprintf("\n\rQuorvan:  And %zu more in group lists only.",
                     in_unread_group_list.size() - named);
    con::cprintf("\n\r%s", kSendAnyway);
    return ui::answered_yes();
}

}  // namespace update
