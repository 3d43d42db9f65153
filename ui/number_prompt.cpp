#include "ui/number_prompt.h"

#include "console/services.h"

namespace ui {

namespace {

bool ends_field(int c) {
    return c == con::ch::kEnter || c == ' ' || c == '\t';
}

// Takes the rest of a refused entry up to its Enter, echoed as it is typed.
// False when Esc ends it.
bool take_refused_rest() {
    for (;;) {
        const int c = con::getch();
        if (c == con::ch::kEsc) return false;
        if (c == con::ch::kEnter) {
            con::putch('\r');
            return true;
        }
        if (c != 0) con::putch(c);
    }
}

void drop_rest(int terminator) {
    for (int c = terminator; c != con::ch::kEnter && c != con::ch::kEsc;) c = con::getch();
}

}  // namespace

std::optional<long long> ask_number(const char* prompt, const NumberRules& rules) {
    for (;;) {
        con::cprintf("%s", prompt);
        const con::NumberEntry e = con::cscan_number();
        bool good = e.has_digits && e.value >= rules.min && e.value <= rules.max;
        if (rules.after_digits == AfterDigits::kRefused) {
            if (e.terminator == con::ch::kEsc) return std::nullopt;
            if (!ends_field(e.terminator)) {
                if (!take_refused_rest()) return std::nullopt;
                good = false;
            }
        } else {
            drop_rest(e.terminator);
        }
        if (good) return e.value;
        if (!e.has_digits && rules.without_digits) return rules.without_digits;
        con::cprintf("\n\r%s", rules.refusal);
    }
}

}  // namespace ui
