/*
 * Picks the node lists out of an update, runs them together through the node-list checker and
 * sorts the findings into errors and counted warnings.
 */
#include "receive/update_list_check.h"

#include "nodelist/check.h"

namespace receive {

namespace {

// Lines as WWIV reads them: ended by LF, CR LF or CR.
size_t lines_in(std::string_view text) {
    // A CR directly before an LF is not counted, so CR LF is one line end; an unended last line
    // adds one. "a\r\nb\rc" gives 3.
    size_t lines = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')))
            ++lines;
    }
    return lines + (!text.empty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

}  // namespace

ListCheck check_update_lists(const std::vector<UpdateFile>& files, netfiles::TreeKind tree) {
    ListCheck check;
    std::vector<nodelist::ListText> lists;
    for (const UpdateFile& f : files) {
        if (const std::optional<nodelist::ListKind> kind = nodelist::list_kind(f.name)) {
            // Measured before the checker runs: one list too long ends the check with no findings
            // at all, so too_long must be looked at besides error_count.
            if (lines_in(f.content) > kMostListLines) {
                check.too_long = f.name;
                return check;
            }
            lists.push_back({.name = f.name, .kind = *kind, .text = f.content});
        }
    }
    const nodelist::CheckContext context{tree, std::nullopt};
    for (const nodelist::Finding& finding : nodelist::check_lists(lists, context)) {
        if (finding.severity == nodelist::Severity::kError) {
            // The count goes on past the limit: with 150 errors, 100 are kept as text and
            // error_count is 150.
            if (++check.error_count <= kErrorsTold)
                check.errors.push_back(nodelist::format_finding(finding));
        } else {
            ++check.warnings;
        }
    }
    return check;
}

}  // namespace receive
