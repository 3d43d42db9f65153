#include "nodelist/list_file.h"

#include <string>
#include <string_view>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// fgets into WWIV's 4096-byte buffer takes at most 4095 bytes of a line; the
// rest is read as further lines.
constexpr size_t kLongestRead = 4095;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What StringTrim removes at both ends.
bool is_trimmed(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    size_t from = 0;
    while (from < s.size() && is_trimmed(s[from])) ++from;
    size_t to = s.size();
    while (to > from && is_trimmed(s[to - 1])) --to;
    return s.substr(from, to - from);
}

bool is_node_line(std::string_view trimmed) {
    return !trimmed.empty() && trimmed[0] == '@';
}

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

// Where the line from `at` ends as WWIV reads it: at the next LF, or the
// end of the text. The editor's buffer becomes a file with a line end for
// each CR, so there a CR ends the line as well.
size_t end_of_wwiv_line(std::string_view text, size_t at, bool cr_ends_lines) {
    const size_t end = cr_ends_lines ? text.find_first_of("\r\n", at) : text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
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
      listed_(listed) {}

void ListChecker::feed(std::string_view piece) {
    size_t at = 0;
    if (!carry_.empty()) {
        const size_t end = end_of_wwiv_line(piece, 0, cr_ends_lines_);
        carry_.append(piece.substr(0, end));
        if (end == piece.size()) return;
        check_wwiv_line(carry_);
        carry_.clear();
        at = end + 1;
    }
    while (at < piece.size()) {
        const size_t end = end_of_wwiv_line(piece, at, cr_ends_lines_);
        if (end == piece.size()) {
            carry_.assign(piece.substr(at));
            return;
        }
        check_wwiv_line(piece.substr(at, end - at));
        at = end + 1;
    }
}

void ListChecker::finish() {
    if (!carry_.empty()) check_wwiv_line(carry_);
    carry_.clear();
    if (node_lines_ == 0) {
        report_.add(0, Severity::kWarning, "the file has no node line (none starts with @)");
    }
}

void ListChecker::check_node_line(std::string_view line) {
    ++node_lines_;
    const uint16_t node = check_by_kind(line);
    if (report_.line_has_error()) return;
    const auto here = static_cast<uint32_t>(report_.line());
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

void ListChecker::warn_unless_listed(uint16_t node) {
    if (listed_->nodes.lists(node)) return;
    report_.warning("node " + std::to_string(node) + " is not in " + listed_->name);
}

uint16_t ListChecker::check_by_kind(std::string_view line) {
    switch (kind_) {
        case ListKind::kBbsList:
            return check_bbslist_line(line, report_);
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
    // The editor's lines in it, each ended by a CR (a CR LF ends one).
    for (size_t from = 0;;) {
        const size_t cr = wwiv_line.find('\r', from);
        const size_t to = cr == std::string_view::npos ? wwiv_line.size() : cr;
        // After the last CR comes a line of its own only when it holds
        // anything: "\r\n" ends the one line.
        if (cr == std::string_view::npos && from == to && from != 0) break;
        ++line_;
        std::string_view shown = wwiv_line.substr(from, to - from);
        if (line_ == 1 && byte_order_mark) shown.remove_prefix(kByteOrderMark.size());
        const std::string_view trimmed = trim(shown);
        report_.start_line(line_);
        if (is_node_line(trimmed)) {
            if (line_ == 1 && byte_order_mark) {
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
    if (!cr_ends_lines_ && joined.has_node_line && joined.first != joined.last) {
        report_.add(joined.first, Severity::kError,
                    "the line ends in CR without LF: WWIV reads lines " +
                        std::to_string(joined.first) + " to " + std::to_string(joined.last) +
                        " as one line");
    }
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
