#include "console/services.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string_view>

#include "console/backend.h"

namespace con {

namespace {

// Entries far beyond 16 bits stop growing here, so callers can still tell
// "too large" without an overflow.
constexpr long long kNumberCeiling = 1'000'000'000'000LL;
// A cscanf "%s" without a width stores at most this many characters: every
// caller's buffer holds 80.
constexpr int kDefaultStringWidth = 79;
// Longest line the full-screen line input keeps; further keys ring the bell.
constexpr size_t kMaxInputLine = 255;

struct ConsoleState {
    Screen screen;
    int pending_scan = -1;  // second half of an extended key read by getch
    std::string input_line;  // standard input: the line being consumed
    size_t input_pos = 0;
    NumberEntry last_cscanf;
    NumberEntry last_scanf;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

// Moves the cursor down one row, scrolling the whole screen up from row 24.
void line_down(Screen& s) {
    if (s.cursor_y >= kRows - 1) {
        s.cursor_y = kRows - 1;
        s.scroll_window(0, 0, kRows - 1, kCols - 1, 1, s.attr);
    } else {
        ++s.cursor_y;
    }
}

// Puts one visible character at the cursor and advances, wrapping after
// column 79. `attr` < 0 keeps the cell's own colours (standard output).
void put_visible(Screen& s, uint8_t c, int attr) {
    if (s.cursor_x >= kCols) {  // a BIOS cursor placed past the row
        s.cursor_x = 0;
        line_down(s);
    }
    if (s.cursor_y >= kRows) s.cursor_y = kRows - 1;
    Cell& cell = s.at(s.cursor_x, s.cursor_y);
    cell.ch = c;
    if (attr >= 0) cell.attr = static_cast<uint8_t>(attr);
    if (++s.cursor_x >= kCols) {
        s.cursor_x = 0;
        line_down(s);
    }
}

// Once a frame is out, its scrolls are on the terminal: the log starts
// afresh, so that it never overflows in a screen that scrolls for long.
void forget_shown_scrolls(Screen& s) {
    s.scroll_log.clear();
    s.scroll_overflow = false;
}

KeyWord read_key_shown(Screen& s) {
    const KeyWord k = backend().read_key(s);
    forget_shown_scrolls(s);
    return k;
}

enum class Channel { kConsole, kStdout };

void put_char(Channel channel, uint8_t c) {
    Screen& s = state().screen;
    switch (c) {
        case ch::kBell:
            backend().bell();
            return;
        case ch::kBackspace:
            if (s.cursor_x > 0) --s.cursor_x;
            return;
        case ch::kLineFeed:
            if (channel == Channel::kStdout) s.cursor_x = 0;
            line_down(s);
            return;
        case ch::kEnter:
            s.cursor_x = 0;
            return;
        default:
            put_visible(s, c, channel == Channel::kConsole ? s.attr : -1);
    }
}

std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

void echo(int c) {
    if (c == ch::kEnter) {
        putch('\r');
    } else if (c != ch::kEsc) {
        putch(c);
    }
}

bool is_blank(int c) { return c == ' ' || c == '\t'; }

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

// One line of standard input typed on the full screen: echo through the
// standard-output channel, Backspace erases, Enter ends.
std::string read_screen_line() {
    std::string line;
    for (;;) {
        const int c = getch();
        if (c == ch::kEnter) {
            stdout_write("\n");
            return line;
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
    if (backend().plain()) {
        if (!backend().read_plain_line(line)) return false;
    } else {
        line = read_screen_line();
    }
    st.input_line = line + "\n";
    st.input_pos = 0;
    return true;
}

}  // namespace

Screen& screen() { return state().screen; }

void reset_console() { state() = ConsoleState{}; }

void textcolor(int c) {
    Screen& s = screen();
    s.attr = make_attr(c, attr_back(s.attr));
}

void textbackground(int c) {
    Screen& s = screen();
    s.attr = make_attr(attr_fore(s.attr), c);
}

void clrscr() {
    Screen& s = screen();
    s.clear(s.attr);
    s.cursor_x = 0;
    s.cursor_y = 0;
}

void clreol() {
    Screen& s = screen();
    if (s.cursor_y >= kRows) return;
    for (int x = s.cursor_x; x < kCols; ++x) s.at(x, s.cursor_y) = Cell{' ', s.attr};
}

int putch(int c) {
    if (backend().plain()) {
        const char b = static_cast<char>(c);
        backend().write_plain(std::string_view(&b, 1));
    } else {
        put_char(Channel::kConsole, static_cast<uint8_t>(c));
    }
    return c;
}

void cputs(const std::string& s) {
    for (unsigned char c : s) putch(c);
}

int cprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    cputs(text);
    return static_cast<int>(text.size());
}

void stdout_write(const std::string& s) {
    if (backend().plain()) {
        backend().write_plain(s);
        return;
    }
    for (unsigned char c : s) put_char(Channel::kStdout, c);
}

int printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    stdout_write(text);
    return static_cast<int>(text.size());
}

int getch() {
    ConsoleState& st = state();
    if (st.pending_scan >= 0) {
        const int scan_code = st.pending_scan;
        st.pending_scan = -1;
        return scan_code;
    }
    const KeyWord k = read_key_shown(st.screen);
    if (key_char(k) == 0) st.pending_scan = key_scan(k);
    return key_char(k);
}

int bioskey(int /*cmd*/) {
    ConsoleState& st = state();
    if (st.pending_scan >= 0) {
        const int scan_code = st.pending_scan;
        st.pending_scan = -1;
        return scan_code << 8;
    }
    return read_key_shown(st.screen);
}

NumberEntry cscan_number() {
    NumberEntry e;
    int c = skip_to_field();
    if (c == ch::kEsc) {
        e.terminator = c;
        state().last_cscanf = e;
        return e;
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = (c == '-');
        echo(c);
        c = getch();
    }
    while (std::isdigit(c)) {
        echo(c);
        e.has_digits = true;
        if (e.value < kNumberCeiling) e.value = e.value * 10 + (c - '0');
        c = getch();
    }
    echo(c);
    // A bad entry goes as a whole: read on to the end of its line.
    while (!e.has_digits && c != ch::kEnter && c != ch::kEsc) {
        c = getch();
        echo(c);
    }
    if (negative) e.value = -e.value;
    e.terminator = c;
    state().last_cscanf = e;
    return e;
}

NumberEntry last_number_entry() { return state().last_cscanf; }

int cscanf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int converted = 0;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        int width = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) width = width * 10 + (*p++ - '0');
        if (*p == 'd' || *p == 'u') {
            const NumberEntry e = cscan_number();
            if (!e.has_digits) break;
            if (*p == 'd') {
                const long long v = e.value < INT_MIN ? INT_MIN : e.value > INT_MAX ? INT_MAX : e.value;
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

int scanf(const char* fmt, ...) {
    ConsoleState& st = state();
    va_list ap;
    va_start(ap, fmt);
    unsigned* out = (std::string_view(fmt) == "%u") ? va_arg(ap, unsigned*) : nullptr;
    va_end(ap);
    if (!out) return 0;

    // Blanks and line ends before the number are skipped, across lines.
    for (;;) {
        if (!fill_input_line()) return EOF;
        while (st.input_pos < st.input_line.size() &&
               std::isspace(static_cast<unsigned char>(st.input_line[st.input_pos])))
            ++st.input_pos;
        if (st.input_pos < st.input_line.size()) break;
    }
    NumberEntry e;
    size_t p = st.input_pos;
    bool negative = false;
    if (st.input_line[p] == '+' || st.input_line[p] == '-') negative = (st.input_line[p++] == '-');
    while (p < st.input_line.size() && std::isdigit(static_cast<unsigned char>(st.input_line[p]))) {
        e.has_digits = true;
        if (e.value < kNumberCeiling) e.value = e.value * 10 + (st.input_line[p] - '0');
        ++p;
    }
    if (negative) e.value = -e.value;
    st.last_scanf = e;
    if (!e.has_digits) return 0;  // the text stays pending, as scanf leaves it
    st.input_pos = p;
    *out = static_cast<unsigned>(e.value);
    return 1;
}

NumberEntry last_scanf_entry() { return state().last_scanf; }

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

void bios_set_cursor(int row, int col) {
    Screen& s = screen();
    s.cursor_y = row & 0xff;
    s.cursor_x = col & 0xff;
}

void bios_scroll_up(int lines, int top, int left, int bottom, int right, int fill_attr) {
    screen().scroll_window(top & 0xff, left & 0xff, bottom & 0xff, right & 0xff, lines & 0xff,
                           static_cast<uint8_t>(fill_attr));
}

void bios_scroll_down(int lines, int top, int left, int bottom, int right, int fill_attr) {
    const int n = lines & 0xff;
    screen().scroll_window(top & 0xff, left & 0xff, bottom & 0xff, right & 0xff, n == 0 ? 0 : -n,
                           static_cast<uint8_t>(fill_attr));
}

void refresh() {
    backend().present(screen());
    forget_shown_scrolls(screen());
}
void bell() { backend().bell(); }

}  // namespace con
