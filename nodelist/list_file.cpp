#include "nodelist/list_file.h"

#include <string>
#include <string_view>

#include "nodelist/node_lines.h"
#include "nodelist/wwiv_lines.h"

namespace nodelist {

namespace {

// A trimmed node line as WWIV reads it, up to a NUL byte.
NodeLine as_wwiv_reads(std::string_view trimmed) {
    const std::string_view read = before_nul(trimmed);
    const bool cut = read.size() != trimmed.size();
    return {read, cut, cut && trimmed[read.size()] == '\0'};
}

// `trimmed` without the NUL bytes and blanks in front.
std::string_view trim_nul_bytes(std::string_view trimmed) {
    const size_t from = trimmed.find_first_not_of(std::string_view(" \t\0", 3));
    return from == std::string_view::npos ? std::string_view() : trimmed.substr(from);
}

// Whether anything but blanks and NUL bytes is left in `rest`.
bool has_text(std::string_view rest) {
    return rest.find_first_not_of(std::string_view(" \t\0", 3)) != std::string_view::npos;
}

}  // namespace

ListChecker::ListChecker(const ListText& list, Report& report, ListNodes& nodes,
                         const ListedNodes* listed)
    : kind_(list.kind),
      cr_ends_lines_(list.cr_ends_lines),
      report_(report),
      nodes_(nodes),
      listed_(listed),
      lines_(list.cr_ends_lines, *this) {}

void ListChecker::feed(std::string_view piece) {
    lines_.feed(piece);
}

void ListChecker::finish() {
    lines_.finish();
    if (nodes_.node_lines == 0) {
        // [wwiv-rules: Rules for all three files, What counts as a line]
        report_.add(0, Severity::kWarning,
                    Words{"the file has no node line", "none starts with @"});
    }
}

void ListChecker::check_node_line(std::string_view trimmed, bool longer) {
    ++nodes_.node_lines;
    const NodeLine line = as_wwiv_reads(trimmed);
    if (longer && !line.cut) {
        // Too long to be read as one line (told at the end of WWIV's line);
        // its fields past what is kept are not known.
        joined_.long_node_line = true;
        return;
    }
    const BbsListNode read = check_by_kind(line);
    const uint16_t node = read.node;
    if (report_.line_has_error()) {
        // The node a faulty bbslist line names still counts as listed: the
        // other lists' lines for it are not told missing on top of the error.
        if (kind_ == ListKind::kBbsList && node != 0 && node != 65535) nodes_.mark_listed(node);
        return;
    }
    // [wwiv-rules: Rules for all three files, Reading]
    if (line.cut && (longer || has_text(trimmed.substr(line.text.size() + 1)))) {
        report_.warning("a NUL byte: WWIV reads the line only up to it and ignores the rest");
    }
    const auto here = static_cast<uint32_t>(report_.line());
    // [wwiv-rules: Rules for all three files, Duplicates]
    if (const uint32_t first = nodes_.first_line(node); first != 0) {
        report_.warning("node " + std::to_string(node) + " is listed again (first on line " +
                        std::to_string(first) + "): WWIV ignores this line");
        return;
    }
    nodes_.take(node, here, !destinations_.empty(), read.group_coordinator || read.net_coordinator);
    if (listed_ == nullptr) return;
    if (kind_ == ListKind::kCallout) warn_unless_listed(node);
    if (kind_ == ListKind::kConnect) {
        for (const uint16_t to : destinations_) warn_unless_listed(to);
    }
}

// [wwiv-rules: What network3 does across the files, 1. Routing: connect.net
// nodes missing from bbslist.net get no record; 2.: a callout node gets a
// contact.net entry]
void ListChecker::warn_unless_listed(uint16_t node) {
    if (listed_->nodes.has(node)) return;
    report_.warning("node " + std::to_string(node) + " is not in " + listed_->names);
}

BbsListNode ListChecker::check_by_kind(const NodeLine& line) {
    switch (kind_) {
        case ListKind::kBbsList:
            return check_bbslist_line(line, report_);
        case ListKind::kConnect:
            return {check_connect_line(line, report_, destinations_)};
        case ListKind::kCallout:
            return {check_callout_line(line, report_)};
    }
    return {};
}

void ListChecker::shown_line(const ShownLine& shown) {
    ++line_;
    if (first_line_here_ == 0) first_line_here_ = line_;
    const std::string_view trimmed = trim(shown.text);
    report_.start_line(line_);
    if (!is_node_line(before_nul(trimmed)) && is_node_line(trim_nul_bytes(trimmed))) {
        // [wwiv-rules: Rules for all three files, What counts as a line]
        report_.error("a NUL byte before the @: WWIV does not see the node on this line");
        joined_.has_node_line = true;
    } else if (is_node_line(trimmed)) {
        if (shown.after_byte_order_mark) {
            // [wwiv-rules: Rules for all three files, What counts as a line]
            report_.error(
                "the file starts with a UTF-8 byte-order mark: WWIV does not see the node on "
                "this line");
        }
        check_node_line(trimmed, shown.longer);
        joined_.has_node_line = true;
    }
    if (!trimmed.empty()) {
        if (joined_.first == 0) joined_.first = line_;
        joined_.last = line_;
    }
}

void ListChecker::wwiv_line_end(bool breaks_node_line) {
    // [wwiv-rules: Rules for all three files, Line ends]
    if (!cr_ends_lines_ && joined_.has_node_line && joined_.first != joined_.last) {
        report_.add(joined_.first, Severity::kError,
                    "the line ends in CR without LF: WWIV reads lines " +
                        std::to_string(joined_.first) + " to " + std::to_string(joined_.last) +
                        " as one line");
    }
    // [wwiv-rules: Rules for all three files, Reading]
    if (breaks_node_line || joined_.long_node_line) {
        report_.add(first_line_here_, Severity::kError,
                    "the line is longer than 4095 bytes: WWIV reads it in pieces, as several "
                    "lines");
    }
    first_line_here_ = 0;
    joined_ = JoinedLines();
}

}  // namespace nodelist
