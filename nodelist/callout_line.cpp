// WWIV scans a callout line like a bbslist line: an option character that
// is the line's last (% / ( ) | @ !, the mark itself with nothing after
// it), or a password never closed, runs the scan past the end of the text.
// network3 then stops with exit 2, and every other reader of callout.net
// fails the same way. An option followed by its number is read normally,
// at the end of a line too. [wwiv-rules: callout.net, Lines that stop
// network3]
#include <string>

#include "nodelist/node_lines.h"

namespace nodelist {

namespace {

// [wwiv-rules: callout.net, Options]: the options that take a number.
bool takes_number(char c) {
    return c == '%' || c == '/' || c == '(' || c == ')' || c == '|';
}

}  // namespace

uint16_t check_callout_line(const NodeLine& line, Report& report) {
    const std::string_view text = line.text;
    uint16_t node = 0;
    bool node_seen = false;
    bool quote_passed_over = false;  // a ! took a " as its character
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '@') {
            at = check_node_field(line, at, report, node_seen, node);
        } else if (takes_number(c)) {
            const NumberField option = read_number_field(text, at, NumberType::kSigned, report);
            if (option.mark_ends_line) {
                report.error(
                    runs_past_end_text(line, std::string("the line ends with the option ") + c));
            }
            at = option.end;
        } else if (c == '!') {
            // [callout.net, Options]: ! skips the next character.
            if (at + 1 == text.size())
                report.error(runs_past_end_text(line, "the line ends with !"));
            quote_passed_over = quote_passed_over || (at + 1 < text.size() && text[at + 1] == '"');
            at += 2;
        } else if (c == '"') {
            // [callout.net, "The password is the text between the quotes"]
            const std::optional<std::string_view> password = closed_field(
                line, at, '"', "the password",
                {quote_passed_over ? "WWIV reads no closing quote of the password: the ! before "
                                     "its opening quote takes that quote"
                                   : "the password has no closing quote",
                 kNetwork3Stops},
                report);
            if (!password) return node;
            at += password->size() + 2;
        } else {  // an option of one character, or one WWIV passes over
            ++at;
        }
    }
    return node;
}

}  // namespace nodelist
