/*
 * Reads the number after a marker character in a node-list line and reports what WWIV would
 * misread. Both readers take `at` as the marker's own index, which must lie inside the line, and
 * give back an end offset counted in the whole line, so scanning can go on from there.
 * node_number_problem only chooses the text; check_node_field reports it.
 */
#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// 65535 is WWIV's "no node"; its routing graph holds the nodes below it.
constexpr uint16_t kNoNode = 65535;

}  // namespace

std::string too_large_number_text() {
    return "a number too large for WWIV: it then reads every later number as 0, in this "
           "and the other lists";
}

std::string node_number_problem(const ReadNumber& field, uint16_t clamped) {
    if (is_usable_node(field, clamped)) return "";
    // Tested before the magnitude is used: a number too large has digits, but its magnitude is
    // meaningless.
    if (field.too_large) return too_large_number_text();
    if (!field.has_digits) return "no node number after @ (WWIV reads it as node 0)";
    if (clamped == 0) return "node 0 is not a node number (they are 1 to 65534)";
    const std::string written = (field.negative ? "-" : "") + std::to_string(field.magnitude);
    if (field.magnitude == kNoNode && !field.negative) {
        return "node 65535 is out of range (nodes are 1 to 65534; 65535 means no node)";
    }
    return "node " + written + " is out of range (nodes are 1 to 65534; WWIV reads it as 65535)";
}

NumberField read_number_field(std::string_view line, size_t at, NumberType type, Report& report) {
    NumberField field{read_number(line.substr(at + 1), type)};
    if (field.number.too_large) report.error(too_large_number_text());
    // `number.end` counts from after the marker: with the marker at 5 and "300," behind it, 5 + 1
    // + 3 gives 9, the comma. Without digits it is 0, leaving `end` just past the marker.
    field.end = at + 1 + field.number.end;
    field.ends_line = field.end == line.size();
    return field;
}

size_t check_node_field(std::string_view line, size_t at, Report& report, bool& node_seen,
                        uint16_t& node) {
    if (node_seen) {
        report.error("a second @ on the line: WWIV takes the number after it as the node");
    }
    node_seen = true;
    const ReadNumber n = read_number(line.substr(at + 1), NumberType::kUnsigned);
    node = clamp_to_uint16(n);
    if (!is_usable_node(n, node)) report.error(node_number_problem(n, node));
    const size_t end = at + 1 + n.end;
    if (end == line.size()) {
        report.error(std::string("the line ends with ") + (n.has_digits ? "the node number" : "@") +
                     kNetwork3Stops);
    }
    return end;
}

}  // namespace nodelist
