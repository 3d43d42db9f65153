#include "nodelist/list_file.h"

#include <string>
#include <string_view>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether a line of WWIV's longer than it reads at once takes a node line
// apart: the first piece is one, or a later piece starts as one. Pieces
// holding only blanks are read as blank lines and do no harm.
bool long_line_breaks_a_node_line(std::string_view wwiv_line) {
    const std::string_view past = wwiv_line.substr(kLongestRead);
    if (past.find_first_not_of(" \t\r") == std::string_view::npos) return false;
    for (size_t at = 0; at < wwiv_line.size(); at += kLongestRead) {
        if (is_node_line(trim(wwiv_line.substr(at, kLongestRead)))) return true;
    }
    return false;
}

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

// The editor's lines within one line of WWIV's: what is shown apart but
// read as one.
struct JoinedLines {
    size_t first = 0;  // the first with anything on it; 0 when none
    size_t last = 0;
    bool has_node_line = false;
};

}  // namespace

ListChecker::ListChecker(const ListText& list, Report& report, ListNodes& nodes,
                         const ListedNodes* listed)
    : kind_(list.kind),
      cr_ends_lines_(list.cr_ends_lines),
      report_(report),
      nodes_(nodes),
      listed_(listed),
      lines_(list.cr_ends_lines) {}

void ListChecker::feed(std::string_view piece) {
    lines_.feed(piece, [this](std::string_view wwiv_line) { check_wwiv_line(wwiv_line); });
}

void ListChecker::finish() {
    lines_.finish([this](std::string_view wwiv_line) { check_wwiv_line(wwiv_line); });
    if (node_lines_ == 0) {
        // [wwiv-rules: Rules for all three files, What counts as a line]
        report_.add(0, Severity::kWarning, "the file has no node line (none starts with @)");
    }
}

void ListChecker::check_node_line(std::string_view trimmed) {
    ++node_lines_;
    const NodeLine line = as_wwiv_reads(trimmed);
    const uint16_t node = check_by_kind(line);
    if (report_.line_has_error()) {
        // The node a faulty bbslist line names still counts as listed: the
        // other lists' lines for it are not told missing on top of the error.
        if (kind_ == ListKind::kBbsList && node != 0 && node != 65535) nodes_.mark_listed(node);
        return;
    }
    // [wwiv-rules: Rules for all three files, Reading]
    if (line.cut && has_text(trimmed.substr(line.text.size() + 1))) {
        report_.warning("a NUL byte: WWIV reads the line only up to it and ignores the rest");
    }
    const auto here = static_cast<uint32_t>(report_.line());
    // [wwiv-rules: Rules for all three files, Duplicates]
    if (const uint32_t first = nodes_.first_line(node); first != 0) {
        report_.warning("node " + std::to_string(node) + " is listed again (first on line " +
                        std::to_string(first) + "): WWIV ignores this line");
        return;
    }
    nodes_.take(node, here, !destinations_.empty());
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
    if (listed_->nodes.lists(node)) return;
    report_.warning("node " + std::to_string(node) + " is not in " + listed_->name);
}

uint16_t ListChecker::check_by_kind(const NodeLine& line) {
    switch (kind_) {
        case ListKind::kBbsList:
            return check_bbslist_line(line, report_).node;
        case ListKind::kConnect:
            return check_connect_line(line, report_, destinations_);
        case ListKind::kCallout:
            return check_callout_line(line, report_);
    }
    return 0;
}

void ListChecker::check_wwiv_line(std::string_view wwiv_line) {
    // A byte-order mark is the start of the first line to WWIV.
    const bool byte_order_mark = line_ == 0 && wwiv_line.starts_with(kByteOrderMark);
    const size_t first_line_here = line_ + 1;
    JoinedLines joined;
    // The editor's lines in it, each ended by a CR (a CR LF ends one). A CR
    // right after the LF that ended the line before belongs to that line end
    // (LF CR), as the editor reads it.
    const size_t start = after_lone_lf_ && wwiv_line.starts_with('\r') ? 1 : 0;
    after_lone_lf_ = !cr_ends_lines_ && !wwiv_line.ends_with('\r');
    for (size_t from = start;;) {
        const size_t cr = wwiv_line.find('\r', from);
        const size_t to = cr == std::string_view::npos ? wwiv_line.size() : cr;
        // After the last CR comes a line of its own only when it holds
        // anything: "\r\n" ends the one line.
        if (cr == std::string_view::npos && from == to && from != start) break;
        ++line_;
        std::string_view shown = wwiv_line.substr(from, to - from);
        if (line_ == 1 && byte_order_mark) shown.remove_prefix(kByteOrderMark.size());
        const std::string_view trimmed = trim(shown);
        report_.start_line(line_);
        if (!is_node_line(before_nul(trimmed)) && is_node_line(trim_nul_bytes(trimmed))) {
            // [wwiv-rules: Rules for all three files, What counts as a line]
            report_.error("a NUL byte before the @: WWIV does not see the node on this line");
            joined.has_node_line = true;
        } else if (is_node_line(trimmed)) {
            if (line_ == 1 && byte_order_mark) {
                // [wwiv-rules: Rules for all three files, What counts as a line]
                report_.error(
                    "the file starts with a UTF-8 byte-order mark: WWIV does not see the node on "
                    "this line");
            }
            check_node_line(trimmed);
            joined.has_node_line = true;
        }
        if (!trimmed.empty()) {
            if (joined.first == 0) joined.first = line_;
            joined.last = line_;
        }
        if (cr == std::string_view::npos) break;
        from = cr + 1;
    }
    // [wwiv-rules: Rules for all three files, Line ends]
    if (!cr_ends_lines_ && joined.has_node_line && joined.first != joined.last) {
        report_.add(joined.first, Severity::kError,
                    "the line ends in CR without LF: WWIV reads lines " +
                        std::to_string(joined.first) + " to " + std::to_string(joined.last) +
                        " as one line");
    }
    // [wwiv-rules: Rules for all three files, Reading]
    if (wwiv_line.size() > kLongestRead && long_line_breaks_a_node_line(wwiv_line)) {
        report_.add(first_line_here, Severity::kError,
                    "the line is longer than 4095 bytes: WWIV reads it in pieces, as several "
                    "lines");
    }
}

void check_list_file(const ListText& list, Report& report, ListNodes& nodes,
                     const ListedNodes* listed) {
    ListChecker checker(list, report, nodes, listed);
    checker.feed(list.text);
    checker.finish();
}

}  // namespace nodelist
