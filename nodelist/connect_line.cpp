// WWIV reads a connect line strictly: the node's digits right after @,
// blanks, then pairs of digits, `=` and a cost of digits and dots, each
// followed by optional blanks. Anything else where `=` is due ends the line
// with "= expected": network3 drops the whole line, so the node loses every
// link, and still exits 0. The cost is read as a whole number (strtol).
// [wwiv-rules: connect.net, Form and The only error message]
#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// 65535 and above: network3's routing graph holds the nodes 0 to 65534 and
// crashes on a line of its own for a node beyond. [wwiv-rules: connect.net,
// "A line whose source node is 65535 or more"]
constexpr uint16_t kFirstNodeBeyondGraph = 65535;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// What stands where `=` was due, in words (never the byte itself, which
// may be a control character).
std::string found_text(const NodeLine& line, size_t at) {
    if (at == line.text.size())
        return line.cut ? "a NUL byte, where WWIV's line ends" : "the end of the line";
    const char c = line.text[at];
    if (is_blank(c)) return "a blank";
    if (c > ' ' && c < '\x7f') return std::string("'") + c + "'";
    constexpr const char* kHex = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// The cost text after `=`: digits and dots. strtol reads only its leading
// digits, so "0.90" costs 0 and "1.2.3" costs 1: a fraction that is not
// all zeros, or a second dot, is changed by WWIV. [wwiv-rules: connect.net,
// Costs are integers in practice]
bool cost_changes(std::string_view cost) {
    const size_t dot = cost.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view rest = cost.substr(dot + 1);
    return rest.find_first_not_of('0') != std::string_view::npos;
}

// How the pair before ended, for the words of a fault in the next one.
enum class PairEnd { kNone, kBlank, kBlankAfterEquals, kNoCost, kJoined };

// Why `=` is missing at `at`, where the pair `dest` began after `previous`.
std::string missing_equals_text(const NodeLine& line, size_t at, const ReadNumber& dest,
                                PairEnd previous) {
    const std::string found = found_text(line, at);
    if (previous == PairEnd::kBlankAfterEquals) return "a blank after =";
    if (previous == PairEnd::kNoCost) return found + " after =, where WWIV expects the cost";
    if (dest.has_digits && at == line.text.size()) {
        return "node " + std::to_string(clamp_to_uint16(dest)) + " has no =cost" +
               (line.cut ? " before a NUL byte, where WWIV's line ends" : "");
    }
    if (dest.has_digits) {
        return found + " after node " + std::to_string(clamp_to_uint16(dest)) +
               " where WWIV expects =";
    }
    if (previous == PairEnd::kJoined)
        return found + " between two pairs, where only blanks may stand";
    return found + " where WWIV expects a pair such as 2=1";
}

}  // namespace

uint16_t check_connect_line(const NodeLine& node_line, Report& report,
                            std::vector<uint16_t>& destinations) {
    const std::string_view line = node_line.text;
    destinations.clear();
    size_t at = 1;  // past the @
    const ReadNumber source = read_digits(line.substr(at));
    const uint16_t node = clamp_to_uint16(source);
    // [connect.net, Form]: the digits must follow @ directly.
    if (!source.has_digits) {
        const bool blank = at < line.size() && is_blank(line[at]);
        report.error(blank ? Words{"a blank between @ and the node number", "WWIV reads node 0"}
                           : Words{"no node number after @", "WWIV reads it as node 0"});
        return node;
    }
    if (node >= kFirstNodeBeyondGraph && !source.too_large) {
        report.error("node " + std::to_string(source.magnitude) + " is out of range",
                     "nodes are 1 to 65534; WWIV's network3 crashes on this line");
        return node;
    }
    if (!is_usable_node(source, node)) {
        report.error(node_number_problem(source, node));
        return node;
    }
    at += source.end;
    while (at < line.size() && is_blank(line[at])) ++at;
    PairEnd previous = PairEnd::kNone;
    while (at < line.size()) {
        const ReadNumber dest = read_digits(line.substr(at));
        at += dest.end;
        if (at == line.size() || line[at] != '=') {
            report.error(missing_equals_text(node_line, at, dest, previous),
                         "WWIV's network3 drops this line: node " + std::to_string(node) +
                             " loses all its links");
            return node;
        }
        const uint16_t to = clamp_to_uint16(dest);
        if (!is_usable_node(dest, to)) {
            // [connect.net, "A pair with no digits before ="]: node 0.
            report.error(dest.has_digits
                             ? node_number_problem(dest, to)
                             : Words{"a cost without its node before =", "WWIV reads node 0"});
            return node;
        }
        ++at;
        const size_t cost_start = at;
        while (at < line.size() && (is_digit(line[at]) || line[at] == '.')) ++at;
        const std::string_view cost = line.substr(cost_start, at - cost_start);
        // [connect.net, Costs]: a negative cost breaks the line (its - is
        // no digit or dot: the next pair starts at it and fails).
        const ReadNumber whole = read_number(cost, NumberType::kSigned);
        if (whole.too_large) {
            report.error(too_large_number_text());
            return node;
        }
        if (cost_changes(cost)) {
            report.warning("the cost to node " + std::to_string(to) +
                           " has a fraction: WWIV reads it as " + std::to_string(whole.magnitude));
        }
        destinations.push_back(to);
        const size_t cost_end = at;
        while (at < line.size() && is_blank(line[at])) ++at;
        if (cost.empty()) {
            previous = at == cost_end ? PairEnd::kNoCost : PairEnd::kBlankAfterEquals;
        } else {
            previous = at == cost_end ? PairEnd::kJoined : PairEnd::kBlank;
        }
    }
    return node;
}

}  // namespace nodelist
