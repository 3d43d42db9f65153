// WWIV scans a bbslist line character by character. A field that runs to
// the end of the line (the node number, the phone, the speed) or is never
// closed (the [reg], the "name") makes its scan run past the end of the
// text: network3 then stops with exit 2 and writes no routing at all.
#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// The fields' widths in WWIV's record (char phone[13], char name[40]).
constexpr size_t kLongestPhone = 12;
constexpr size_t kLongestName = 39;

}  // namespace

BbsListNode check_bbslist_line(std::string_view line, Report& report) {
    BbsListNode node;
    bool node_seen = false;
    size_t at = 0;
    while (at < line.size()) {
        switch (line[at]) {
            case '@':
                at = check_node_field(line, at, report, node_seen, node.node);
                break;
            case '*': {
                size_t end = at + 1;
                while (end < line.size() && !is_blank(line[end])) ++end;
                const size_t phone = end - at - 1;
                if (end == line.size()) {
                    report.error("the line ends with the phone" + kNetwork3Stops);
                } else if (phone > kLongestPhone) {
                    report.warning("the phone has " + std::to_string(phone) +
                                   " characters: WWIV keeps only the first 12");
                }
                at = end;
                break;
            }
            case '#': {
                const NumberField speed =
                    read_number_field(line, at, NumberType::kUnsigned, report);
                if (speed.ends_line) {
                    report.error(std::string("the line ends with ") +
                                 (speed.number.has_digits ? "the speed" : "#") + kNetwork3Stops);
                }
                at = speed.end;
                break;
            }
            case '[': {
                const size_t close = line.find(']', at + 1);
                if (close == std::string_view::npos) {
                    report.error("the [ of the registration number has no ]" + kNetwork3Stops);
                    return node;
                }
                const std::string_view reg = line.substr(at + 1, close - at - 1);
                if (read_number(reg, NumberType::kSigned).too_large) {
                    report.error(too_large_number_text());
                }
                at = close + 1;
                break;
            }
            case '"': {
                const size_t close = line.find('"', at + 1);
                if (close == std::string_view::npos) {
                    report.error("the name has no closing quote" + kNetwork3Stops);
                    return node;
                }
                const size_t name = close - at - 1;
                if (name > kLongestName) {
                    report.warning("the name has " + std::to_string(name) +
                                   " characters: WWIV keeps only the first 39");
                }
                at = close + 1;
                break;
            }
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
