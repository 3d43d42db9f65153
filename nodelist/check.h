// The node lists checked as WWIV 5's network software reads them: BBSLIST.*,
// CONNECT.* (the .NET files and the group files, which share their syntax)
// and CALLOUT.NET. An error is what WWIV cannot read as meant (its network3
// stops, crashes, drops the line or loses the node); a warning is what it
// takes but changes or ignores. Lines WWIV skips on purpose (the ~ date
// line, blank lines, ; comments) give nothing. No screen: the editor, the
// update service and the command line all show the findings their own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "netfiles/tree_kind.h"
#include "nodelist/list_names.h"

namespace nodelist {

enum class Severity { kWarning, kError };

struct Finding {
    std::string file;  // the name as given to the checker
    size_t line = 0;   // 1-based, as an editor counts lines; 0 = the file as a whole
    Severity severity = Severity::kWarning;
    std::string text;  // short, in words a sysop knows, no trailing period
    // What WWIV then does, or why it matters: told in parentheses after the
    // text, and the first part left out where a row is too short for both.
    // Empty where the text says all.
    std::string consequence;
};

// One list's text as it is on disk (LF, CR LF or CR line ends, exactly as
// WWIV would read the bytes).
struct ListText {
    std::string name;
    ListKind kind;
    std::string_view text;
    // The editor's buffer, whose lines each end in one CR (F1 writes CR LF,
    // or LF for a file loaded with LF line ends): every CR then ends a line
    // and is not the CR-only fault it would be on disk.
    bool cr_ends_lines = false;
};

// What the checks across the lists go by.
struct CheckContext {
    // Which lists the tree's network software reads (netfiles/node_lists.h).
    netfiles::TreeKind tree = netfiles::TreeKind::kDosEra;
    // This system's own node, when it is the coordinator sending the lists:
    // members take updates only from a node their BBSLIST.NET marks.
    std::optional<uint16_t> own_node;
};

// Checks the lists given together: findings inside each file, and the
// cross-file ones among the lists the tree's network software reads (the
// node lists, the links, CALLOUT.NET; of BBSLIST.NET, CONNECT.NET and
// CALLOUT.NET the first when a name comes twice). Sorted by file (in the
// order given), then line.
std::vector<Finding> check_lists(std::span<const ListText> lists, const CheckContext& context);

// The text with its consequence: "text (consequence)".
std::string finding_text(const Finding& f);

// "name:line: error: " / "name:line: warning: " (compilers' form); "name:
// warning: " for line 0.
std::string finding_heading(const Finding& f);
// The heading, then the text with its consequence.
std::string format_finding(const Finding& f);

// `before`, the finding's text with its consequence and `after`, made to
// fit `width` characters of a screen row: the consequence goes first (the
// finding itself is what a sysop must read), then the words that still do
// not fit.
std::string fit_to_width(std::string_view before, const Finding& f, std::string_view after,
                         size_t width);

}  // namespace nodelist
