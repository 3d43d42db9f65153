// Standard input: numbers and gets over whole lines, typed key by key or read
// whole from the plain backend.
#include <cctype>
#include <optional>

#include "console/backend.h"
#include "console/console_state.h"
#include "console/number_parser.h"
#include "console/services.h"
#include "console/typed_input.h"

namespace con {

namespace {

// Longest line a typed line keeps; further keys ring the bell.
constexpr size_t kMaxInputLine = 255;

// One line of standard input typed key by key: echo through the
// standard-output channel, Backspace erases, Enter ends. Keys without a
// character (the extended keys) are not part of a line, as in the DOS line
// input. Before the full screen there is no screen to go back to, so Ctrl-C
// and Esc give the input up there, as an end of input does: nothing then,
// with the key kept in `given_up_by`.
std::optional<std::string> read_typed_line(int& given_up_by) {
    std::string line;
    for (;;) {
        const KeyWord k = read_key();
        const int c = key_char(k);
        if (c == 0) continue;
        if (c == ch::kEnter) {
            stdout_write("\n");
            return line;
        }
        if (backend().plain() && (c == ch::kCtrlC || c == ch::kEsc)) {
            given_up_by = c;
            return std::nullopt;
        }
        if (c == ch::kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                stdout_write("\b \b");
            }
            continue;
        }
        // A line feed would split the line in two, and the second half would
        // answer the next question unasked.
        if (line.size() >= kMaxInputLine || c == ch::kLineFeed) {
            bell();
            continue;
        }
        line.push_back(static_cast<char>(c));
        stdout_write(std::string(1, static_cast<char>(c)));
    }
}

// Makes sure unread standard input is pending; false at end of input.
bool fill_input_line() {
    ConsoleState& st = state();
    if (st.input_pos < st.input_line.size()) return true;
    std::string line;
    st.input_given_up_by = 0;
    if (backend().host_lines()) {
        if (!backend().read_plain_line(line)) return false;
    } else {
        std::optional<std::string> typed = read_typed_line(st.input_given_up_by);
        if (!typed) return false;
        line = std::move(*typed);
    }
    st.input_line = line + "\n";
    st.input_pos = 0;
    return true;
}

}  // namespace

InputNumber read_input_number() {
    ConsoleState& st = state();
    // Blanks and line ends before the number are skipped, across lines.
    for (;;) {
        if (!fill_input_line()) {
            return {st.input_given_up_by != 0 ? EntryEnd::kCancelled : EntryEnd::kEndOfInput};
        }
        while (st.input_pos < st.input_line.size() &&
               std::isspace(static_cast<unsigned char>(st.input_line[st.input_pos])))
            ++st.input_pos;
        if (st.input_pos < st.input_line.size()) break;
    }
    const std::string& line = st.input_line;
    NumberParser number;
    size_t p = st.input_pos;
    if (NumberParser::is_sign(line[p])) number.sign(line[p++]);
    while (p < line.size() && NumberParser::is_digit(line[p])) number.digit(line[p++]);
    if (!number.has_digits()) return {EntryEnd::kTaken, false, 0};  // the text stays pending
    st.input_pos = p;
    return {EntryEnd::kTaken, true, number.value()};
}

void discard_input_line() {
    ConsoleState& st = state();
    st.input_line.clear();
    st.input_pos = 0;
}

bool gets(std::string& line) {
    ConsoleState& st = state();
    if (!fill_input_line()) return false;
    const size_t end = st.input_line.find('\n', st.input_pos);
    line = st.input_line.substr(st.input_pos, end - st.input_pos);
    st.input_pos = (end == std::string::npos) ? st.input_line.size() : end + 1;
    return true;
}

}  // namespace con
