#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// 65535 is WWIV's "no node"; its routing graph holds the nodes below it.
constexpr uint16_t kNoNode = 65535;

}  // namespace

// [wwiv-rules: Rules for all three files, Numbers]: errno is never cleared.
std::string too_large_number_text() {
    return "a number too large for WWIV: it then reads every later number as 0, in this "
           "and the other lists";
}

// [wwiv-rules: connect.net, "A line whose source node is 65535 or more"]:
// usable node numbers are 1 to 65534; [bbslist.net, `@`]: no digits is
// node 0.
Words node_number_problem(const ReadNumber& field, uint16_t clamped) {
    if (is_usable_node(field, clamped)) return {};
    if (field.too_large) return {too_large_number_text(), {}};
    if (!field.has_digits) return {"no node number after @", "WWIV reads it as node 0"};
    if (clamped == 0) return {"node 0 is not a node number", "they are 1 to 65534"};
    const std::string written = (field.negative ? "-" : "") + std::to_string(field.magnitude);
    if (field.magnitude == kNoNode && !field.negative) {
        return {"node 65535 is out of range", "nodes are 1 to 65534; 65535 means no node"};
    }
    return {"node " + written + " is out of range", "nodes are 1 to 65534; WWIV reads it as 65535"};
}

Words runs_past_end_text(const NodeLine& line, std::string_view what) {
    std::string text(what);
    if (line.cut) text += ", where a NUL byte ends it for WWIV";
    return {std::move(text), kNetwork3Stops};
}

Words nul_in_field_text(std::string_view field) {
    return {"a NUL byte in " + std::string(field) + " ends the line there for WWIV",
            kNetwork3Stops};
}

std::optional<std::string_view> closed_field(const NodeLine& line, size_t at, char close,
                                             std::string_view field, const Words& unclosed,
                                             Report& report) {
    const size_t end = line.text.find(close, at + 1);
    if (end == std::string_view::npos) {
        report.error(line.cut ? nul_in_field_text(field) : unclosed);
        return std::nullopt;
    }
    return line.text.substr(at + 1, end - at - 1);
}

NumberField read_number_field(std::string_view line, size_t at, NumberType type, Report& report) {
    NumberField field{read_number(line.substr(at + 1), type)};
    if (field.number.too_large) report.error(too_large_number_text());
    field.end = at + 1 + field.number.end;
    field.mark_ends_line = at + 1 == line.size();
    return field;
}

// [wwiv-rules: bbslist.net, `@`]: a second @ replaces the node number;
// [Lines that stop network3]: an @ as the line's last character.
size_t check_node_field(const NodeLine& line, size_t at, Report& report, bool& node_seen,
                        uint16_t& node) {
    if (node_seen) {
        report.error("a second @ on the line: WWIV takes the number after it as the node");
    }
    node_seen = true;
    const ReadNumber n = read_number(line.text.substr(at + 1), NumberType::kUnsigned);
    node = clamp_to_uint16(n);
    if (!is_usable_node(n, node)) report.error(node_number_problem(n, node));
    if (at + 1 == line.text.size()) report.error(runs_past_end_text(line, "the line ends with @"));
    return at + 1 + n.end;
}

}  // namespace nodelist
