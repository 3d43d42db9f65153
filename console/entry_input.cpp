// Numbers and words typed on the full screen, echoed key by key.
#include "console/number_parser.h"
#include "console/services.h"
#include "console/typed_input.h"

namespace con {

namespace {

// These entries read the codes getch gives, an extended key as 0 and its
// scan code, as the prompts always took them.
int next_code() {
    return getch();
}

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
        const int c = next_code();
        if (!ends_field(c)) return c;
        echo(c);
    }
}

// Takes the rest of a refused entry up to its Enter, echoed as it is typed.
// False when Esc ends it.
bool take_refused_rest() {
    for (;;) {
        const int c = next_code();
        if (c == ch::kEsc) return false;
        if (c == ch::kEnter) {
            putch('\r');
            return true;
        }
        if (c != 0) putch(c);
    }
}

void drop_rest(int terminator) {
    for (int c = terminator; c != ch::kEnter && c != ch::kEsc;) c = next_code();
}

TypedNumber judged(const NumberParser& number, const NumberRules& rules) {
    if (!number.has_digits()) return {TypedNumber::Kind::kNoDigits, 0};
    const long long v = number.value();
    if (v < rules.min || v > rules.max) return {TypedNumber::Kind::kRefused, v};
    return {TypedNumber::Kind::kNumber, v};
}

}  // namespace

TypedNumber read_number(const NumberRules& rules) {
    const bool refuses_rest = rules.after_digits == AfterDigits::kRefused;
    NumberParser number;
    int c = skip_to_field();
    if (c == ch::kEsc)
        return {refuses_rest ? TypedNumber::Kind::kCancelled : TypedNumber::Kind::kNoDigits, 0};
    if (NumberParser::is_sign(c)) {
        number.sign(c);
        echo(c);
        c = next_code();
    }
    while (NumberParser::is_digit(c)) {
        echo(c);
        number.digit(c);
        c = next_code();
    }
    echo(c);
    // An entry without digits goes as a whole: read on to the end of its line.
    while (!number.has_digits() && c != ch::kEnter && c != ch::kEsc) {
        c = next_code();
        echo(c);
    }
    if (!refuses_rest) {
        drop_rest(c);
        return judged(number, rules);
    }
    if (c == ch::kEsc) return {TypedNumber::Kind::kCancelled, 0};
    if (!ends_field(c)) {
        if (!take_refused_rest()) return {TypedNumber::Kind::kCancelled, 0};
        return {TypedNumber::Kind::kRefused, number.value()};
    }
    return judged(number, rules);
}

TypedWord read_word(size_t width) {
    std::string stored;
    int c = skip_to_field();
    while (!ends_field(c)) {
        echo(c);
        if (stored.size() < width) stored.push_back(static_cast<char>(c));
        c = next_code();
    }
    echo(c);
    // The word ends at an extended key's 0, as a C string would.
    stored.resize(stored.find('\0') == std::string::npos ? stored.size() : stored.find('\0'));
    if (stored.find(static_cast<char>(ch::kEsc)) != std::string::npos)
        return {EntryEnd::kCancelled, {}};
    return {EntryEnd::kTaken, stored};
}

}  // namespace con
