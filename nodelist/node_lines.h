// The checks of one node line (a line that starts with @ once trimmed), one
// per kind of list, each following the way WWIV 5 scans that kind. Each
// rule names the paragraph of wwiv-rules.md it comes from, as
// [wwiv-rules: section, paragraph].
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/bbslist_nodes.h"
#include "nodelist/number.h"
#include "nodelist/report.h"

namespace nodelist {

// A node line as WWIV reads it: its C strings end at the first NUL byte,
// so only what comes before one is read, trimmed again. [wwiv-rules:
// Rules for all three files, Reading]
struct NodeLine {
    std::string_view text;     // what WWIV reads
    bool cut = false;          // a NUL byte ended it early
    bool cut_in_text = false;  // ... right after `text`, with no blank between
};

// Each returns the node of the line as WWIV reads it.

// bbslist.net: `@node *phone #speed flags [reg] "name"`, fields in any order;
// with the node's coordinator marks.
BbsListNode check_bbslist_line(const NodeLine& line, Report& report);

// connect.net: `@node dest=cost dest=cost ...`; `destinations` gets the
// destinations of the line in their order.
uint16_t check_connect_line(const NodeLine& line, Report& report,
                            std::vector<uint16_t>& destinations);

// callout.net: `@node options "password"`.
uint16_t check_callout_line(const NodeLine& line, Report& report);

// What a field that runs the scan past the end of the line does.
inline const std::string kNetwork3Stops = "WWIV's network3 stops on this line";

// The error for a line whose scan runs past its end: `what` says how ("the
// line ends with #"); on a line a NUL byte cut, that it is the NUL that ends
// it.
Words runs_past_end_text(const NodeLine& line, std::string_view what);
// The error for a NUL byte inside a field (the name, the phone, the
// password): WWIV's line ends there, inside the field.
Words nul_in_field_text(std::string_view field);

// Shared by the three: the error for a number too large for WWIV (which
// then reads every later number of its run as 0), and for a node number
// outside 1-65534 (no words when it is a usable node). `field` is what WWIV read,
// `clamped` the node it keeps.
std::string too_large_number_text();
Words node_number_problem(const ReadNumber& field, uint16_t clamped);

// The common case, without building any text: a node in 1-65534.
inline bool is_usable_node(const ReadNumber& field, uint16_t clamped) {
    return !field.too_large && field.has_digits && clamped != 0 && clamped != 65535;
}

// A number after the character at `at` (# speed, a callout option), read as
// bbslist.net and callout.net read it; a number too large is reported.
struct NumberField {
    ReadNumber number;
    size_t end = 0;  // the offset after the field
    // The mark itself is the line's last character: WWIV's scan steps past
    // the end. A number after it, at the end of the line too, is read and
    // the scan goes on over its digits. [wwiv-rules: bbslist.net, Lines
    // that stop network3 / Lines that do not stop it; callout.net, Lines
    // that stop network3]
    bool mark_ends_line = false;
};
NumberField read_number_field(std::string_view line, size_t at, NumberType type, Report& report);

// The node after the @ at `at` in a bbslist or callout line: reported when
// it is no usable node, a second @ on the line, or the @ is the line's last
// character. `node` gets it; the offset after the field.
size_t check_node_field(const NodeLine& line, size_t at, Report& report, bool& node_seen,
                        uint16_t& node);

// The text of a field from its mark at `at` up to the `close` character
// (the name's and the password's ", the registration number's ]). Nothing
// when the line has no `close` after it, and WWIV's scan runs past the end:
// then the error is reported, as a NUL byte in `field` when one cut the line,
// else as `unclosed` (which says what stops).
std::optional<std::string_view> closed_field(const NodeLine& line, size_t at, char close,
                                             std::string_view field, const Words& unclosed,
                                             Report& report);

// The blanks WWIV trims and skips: space and tab (CR and LF never occur
// inside a line here).
inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace nodelist
