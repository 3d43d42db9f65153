// Numbers and words typed on the full screen, echoed key by key.
#include <string>

#include "console/number_parser.h"
#include "console/screen.h"
#include "console/services.h"
#include "console/typed_input.h"

namespace con {

namespace {

void echo(int c) {
    if (c == ch::kEnter) {
        putch('\r');
    } else if (c != ch::kEsc) {
        putch(c);
    }
}

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}

bool ends_field(int c) {
    return c == ch::kEnter || is_blank(c);
}

// Skips blanks and Enter before a field, echoing them; returns the first
// code of the field.
int skip_to_field() {
    for (;;) {
        const int c = getch();
        if (!ends_field(c)) return c;
        echo(c);
    }
}

void drop_rest() {
    for (KeyWord k = read_key(); key_char(k) != ch::kEnter && key_char(k) != ch::kEsc;)
        k = read_key();
}

// What a number entry shows, read as the number: a sign, the digits, and
// whether anything follows them.
struct ShownNumber {
    NumberParser number;
    bool text_after = false;
};

ShownNumber parse_shown(const std::string& shown) {
    ShownNumber n;
    size_t p = 0;
    if (p < shown.size() && NumberParser::is_sign(shown[p])) n.number.sign(shown[p++]);
    while (p < shown.size() && NumberParser::is_digit(shown[p])) n.number.digit(shown[p++]);
    n.text_after = p < shown.size();
    return n;
}

TypedNumber judged(const ShownNumber& shown, const NumberRules& rules) {
    if (!shown.number.has_digits()) return {TypedNumber::Kind::kNoDigits, 0};
    const long long v = shown.number.value();
    if (shown.text_after && rules.after_digits == AfterDigits::kRefused)
        return {TypedNumber::Kind::kRefused, v};
    if (v < rules.min || v > rules.max) return {TypedNumber::Kind::kRefused, v};
    return {TypedNumber::Kind::kNumber, v};
}

}  // namespace

TypedNumber read_number(const NumberRules& rules) {
    // The entry is what it shows: Backspace takes back the last character
    // typed, on the screen too, and extended keys are no part of it.
    std::string shown;
    for (;;) {
        const KeyWord k = read_key();
        const int c = key_char(k);
        if (c == 0) continue;
        if (c == ch::kEsc) return {TypedNumber::Kind::kCancelled, 0};
        if (c == ch::kBackspace) {
            if (!shown.empty()) {
                shown.pop_back();
                cputs("\b \b");
            }
            continue;
        }
        // Blanks and Enter before the entry are skipped.
        if (shown.empty() && ends_field(c)) {
            echo(c);
            continue;
        }
        if (c == ch::kEnter) {
            echo(c);
            return judged(parse_shown(shown), rules);
        }
        const ShownNumber so_far = parse_shown(shown);
        if (is_blank(c) && so_far.number.has_digits() && !so_far.text_after) {
            // A blank after the digits ends the entry; with kDropped the
            // rest of its line goes unseen.
            echo(c);
            if (rules.after_digits == AfterDigits::kDropped) drop_rest();
            return judged(so_far, rules);
        }
        // Typing stops short of column 79, where the echo would wrap onto
        // the next row, out of Backspace's reach.
        if (screen().cursor_x >= kLastColumn) {
            bell();
            continue;
        }
        shown.push_back(static_cast<char>(c));
        echo(c);
    }
}

TypedWord read_word(size_t width) {
    // The word takes getch's codes, an extended key as 0 and its scan code,
    // as this prompt always took them.
    std::string stored;
    int c = skip_to_field();
    while (!ends_field(c)) {
        echo(c);
        if (stored.size() < width) stored.push_back(static_cast<char>(c));
        c = getch();
    }
    echo(c);
    // The word ends at an extended key's 0, as a C string would.
    stored.resize(stored.find('\0') == std::string::npos ? stored.size() : stored.find('\0'));
    if (stored.find(static_cast<char>(ch::kEsc)) != std::string::npos)
        return {EntryEnd::kCancelled, {}};
    return {EntryEnd::kTaken, stored};
}

}  // namespace con
