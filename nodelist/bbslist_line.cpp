// WWIV scans a bbslist line character by character. A field that runs to
// the end of the line (the phone), a mark that is the line's last character
// (@, #), or a field never closed (the [reg], the "name") makes its scan run
// past the end of the text: network3 then stops with exit 2 and writes no
// routing at all. [wwiv-rules: bbslist.net, Lines that stop network3]
#include <limits>
#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// The fields' widths in WWIV's record (char phone[13], char name[40]).
// [wwiv-rules: bbslist.net, `*` and `"`]
constexpr size_t kLongestPhone = 12;
constexpr size_t kLongestName = 39;

// The speed is a uint16 and the registration number an int32, clamped.
// [wwiv-rules: bbslist.net, `#` and `[`; Rules for all three files, Numbers]
constexpr uint64_t kFastestSpeed = std::numeric_limits<uint16_t>::max();
constexpr uint64_t kLargestReg = std::numeric_limits<int32_t>::max();

void check_phone(const NodeLine& line, size_t at, size_t end, Report& report) {
    const size_t phone = end - at - 1;
    if (end == line.text.size()) {
        // [Lines that stop network3]: the phone as the line's last field.
        report.error(line.cut_in_text ? nul_in_field_text("the phone")
                                      : runs_past_end_text(line, "the line ends with the phone"));
    } else if (phone > kLongestPhone) {
        report.warning("the phone has " + std::to_string(phone) +
                       " characters: WWIV keeps only the first 12");
    }
}

void check_speed(const NodeLine& line, size_t at, Report& report, size_t& end) {
    const NumberField speed = read_number_field(line.text, at, NumberType::kUnsigned, report);
    if (speed.mark_ends_line) report.error(runs_past_end_text(line, "the line ends with #"));
    const ReadNumber& n = speed.number;
    if (!n.too_large && (n.magnitude > kFastestSpeed || (n.negative && n.magnitude != 0))) {
        report.warning("the speed " + std::string(n.negative ? "-" : "") +
                       std::to_string(n.magnitude) + " is beyond WWIV's field: it reads 65535");
    }
    end = speed.end;
}

// False when the [ has no ] (the scan then ends).
bool check_reg(const NodeLine& line, size_t at, Report& report, size_t& end) {
    const std::optional<std::string_view> field =
        closed_field(line, at, ']', "the registration number",
                     {"the [ of the registration number has no ]", kNetwork3Stops}, report);
    if (!field) return false;
    const ReadNumber reg = read_number(*field, NumberType::kSigned);
    if (reg.too_large) {
        report.error(too_large_number_text());
    } else if (reg.magnitude > kLargestReg + (reg.negative ? 1 : 0)) {
        report.warning("the registration number is beyond WWIV's field: it reads " +
                       std::string(reg.negative ? "-2147483648" : "2147483647"));
    }
    end = at + field->size() + 2;
    return true;
}

// False when the name has no closing quote (the scan then ends).
bool check_name(const NodeLine& line, size_t at, Report& report, size_t& end) {
    const std::optional<std::string_view> name = closed_field(
        line, at, '"', "the name", {"the name has no closing quote", kNetwork3Stops}, report);
    if (!name) return false;
    if (name->size() > kLongestName) {
        report.warning("the name has " + std::to_string(name->size()) +
                       " characters: WWIV keeps only the first 39");
    }
    end = at + name->size() + 2;
    return true;
}

}  // namespace

BbsListNode check_bbslist_line(const NodeLine& line, Report& report) {
    const std::string_view text = line.text;
    BbsListNode node;
    bool node_seen = false;
    size_t at = 0;
    while (at < text.size()) {
        switch (text[at]) {
            case '@':
                at = check_node_field(line, at, report, node_seen, node.node);
                break;
            case '*': {
                // [bbslist.net, `*`]: the phone runs up to the next whitespace.
                size_t end = at + 1;
                while (end < text.size() && !is_blank(text[end])) ++end;
                check_phone(line, at, end, report);
                at = end;
                break;
            }
            case '#':
                check_speed(line, at, report, at);
                break;
            case '[':
                if (!check_reg(line, at, report, at)) return node;
                break;
            case '"':
                if (!check_name(line, at, report, at)) return node;
                break;
            // [bbslist.net, Flags]: the coordinators' marks.
            case '&':
                node.net_coordinator = true;
                ++at;
                break;
            case '%':
                node.group_coordinator = true;
                ++at;
                break;
            default:  // another flag, or a character WWIV passes over
                ++at;
        }
    }
    return node;
}

}  // namespace nodelist
