// WWIV scans a callout line like a bbslist line: an option that takes a
// number (% / ( ) |), the node after @, or a ! (which passes over the
// character after it) at the end of the line, or a password never closed,
// runs the scan past the end of the text. network3 then stops with exit 2,
// and every other reader of callout.net fails the same way.
#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

bool takes_number(char c) {
    return c == '%' || c == '/' || c == '(' || c == ')' || c == '|';
}

}  // namespace

uint16_t check_callout_line(std::string_view line, Report& report) {
    uint16_t node = 0;
    bool node_seen = false;
    bool quote_passed_over = false;  // a ! took a " as its character
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '@') {
            at = check_node_field(line, at, report, node_seen, node);
        } else if (takes_number(c)) {
            const NumberField option = read_number_field(line, at, NumberType::kSigned, report);
            if (option.ends_line) {
                report.error(std::string("the line ends with the option ") + c + kNetwork3Stops);
            }
            at = option.end;
        } else if (c == '!') {
            if (at + 1 == line.size()) report.error("the line ends with !" + kNetwork3Stops);
            quote_passed_over = quote_passed_over || (at + 1 < line.size() && line[at + 1] == '"');
            at += 2;
        } else if (c == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                report.error(quote_passed_over
                                 ? "WWIV reads no closing quote of the password: the ! before "
                                   "its opening quote takes that quote" +
                                       kNetwork3Stops
                                 : "the password has no closing quote" + kNetwork3Stops);
                return node;
            }
            at = close + 1;
        } else {  // an option of one character, or one WWIV passes over
            ++at;
        }
    }
    return node;
}

}  // namespace nodelist
