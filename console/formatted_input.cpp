// cscanf: formatted console input, read key by key with getch and echoed.
#include <climits>

#include "console/console_state.h"
#include "console/number_parser.h"
#include "console/services.h"

namespace con {

namespace {

// A cscanf "%s" without a width stores at most this many characters: every
// caller's buffer holds 80.
constexpr int kDefaultStringWidth = 79;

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

// Skips blanks and Enter before a cscanf field, echoing them; returns the
// first key of the field.
int skip_to_field() {
    for (;;) {
        const int c = getch();
        if (is_blank(c) || c == ch::kEnter) {
            echo(c);
            continue;
        }
        return c;
    }
}

// Reads a "%s" field of cscanf: one word, echoed; the key that ends it is
// consumed.
void cscan_word(char* out, int width) {
    int c = skip_to_field();
    int stored = 0;
    while (!is_blank(c) && c != ch::kEnter) {
        echo(c);
        if (stored < width) out[stored++] = static_cast<char>(c);
        c = getch();
    }
    echo(c);
    out[stored] = '\0';
}

NumberEntry remembered(const NumberEntry& e) {
    state().last_cscanf = e;
    return e;
}

}  // namespace

NumberEntry cscan_number() {
    NumberParser number;
    int c = skip_to_field();
    if (c == ch::kEsc) return remembered(number.entry(c));
    if (NumberParser::is_sign(c)) {
        number.sign(c);
        echo(c);
        c = getch();
    }
    while (NumberParser::is_digit(c)) {
        echo(c);
        number.digit(c);
        c = getch();
    }
    echo(c);
    // A bad entry goes as a whole: read on to the end of its line.
    while (!number.has_digits() && c != ch::kEnter && c != ch::kEsc) {
        c = getch();
        echo(c);
    }
    return remembered(number.entry(c));
}

NumberEntry last_number_entry() {
    return state().last_cscanf;
}

int cscanf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int converted = 0;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        int width = 0;
        while (NumberParser::is_digit(*p)) width = width * 10 + (*p++ - '0');
        if (*p == 'd' || *p == 'u') {
            const NumberEntry e = cscan_number();
            if (!e.has_digits) break;
            if (*p == 'd') {
                const long long v = e.value < INT_MIN   ? INT_MIN
                                    : e.value > INT_MAX ? INT_MAX
                                                        : e.value;
                *va_arg(ap, int*) = static_cast<int>(v);
            } else {
                *va_arg(ap, unsigned*) = static_cast<unsigned>(e.value);
            }
            ++converted;
        } else if (*p == 's') {
            cscan_word(va_arg(ap, char*), width > 0 ? width : kDefaultStringWidth);
            ++converted;
        } else {
            break;
        }
    }
    va_end(ap);
    return converted;
}

}  // namespace con
