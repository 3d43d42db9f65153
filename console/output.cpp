// Console output and standard output: characters, colours and clearing on
// the one screen model.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "console/backend.h"
#include "console/console_state.h"
#include "console/services.h"

namespace con {

// Built on the first call. reset_console assigns over this one object instead of replacing it, so
// references taken earlier stay valid.
ConsoleState& state() {
    // The one PC screen's cursor, window and colours, as the BIOS kept them.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
    static ConsoleState s;
    return s;
}

namespace {

// Moves the cursor down one row, scrolling the whole screen up from row 24.
void line_down(Screen& s) {
    // Tests for at or past the last row because the cursor may have been placed below it; the row
    // is pulled back before the scroll.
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
    // Keeps the cell lookup and the row bits below within the screen when the cursor was placed
    // under the last row.
    if (s.cursor_y >= kRows) s.cursor_y = kRows - 1;
    Cell& cell = s.at(s.cursor_x, s.cursor_y);
    cell.ch = c;
    // Blanks and NULs leave the row unmarked, so padding alone never makes the bottom row count as
    // a printed message in Screen::start_key.
    if (c != ' ' && c != 0) {
        s.rows_written |= 1u << s.cursor_y;
        s.rows_printed |= 1u << s.cursor_y;
    }
    if (attr >= 0) cell.attr = static_cast<uint8_t>(attr);
    // The wrap happens at once, not at the next character: one put in column 79 of row 24 scrolls
    // the screen immediately.
    if (++s.cursor_x >= kCols) {
        s.cursor_x = 0;
        line_down(s);
    }
}

enum class Channel { kConsole, kStdout };

void put_char(Channel channel, uint8_t c) {
    Screen& s = state().screen;
    switch (c) {
        case ch::kBell:
            backend().bell();
            return;
        // Only moves the cursor, stopping at column 0 without going up a row. Erasing takes "\b
        // \b", as read_number sends.
        case ch::kBackspace:
            if (s.cursor_x > 0) --s.cursor_x;
            return;
        case ch::kLineFeed:
            // Standard output treats a line feed as a full line end; console output keeps the
            // column, so it needs "\r\n" to start a new line.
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
    // The measuring pass uses up the list it is given, so it gets a copy and `ap` remains for the
    // pass that writes.
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    // vsnprintf also writes a closing NUL: "abc" gives n = 3, a buffer of 4, then a resize back to
    // 3.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

Screen& screen() {
    return state().screen;
}

void reset_console() {
    state() = ConsoleState{};
}

// Clears both marks, so Screen::start_key won't take text already on these rows for a new message.
// Rows off the screen are ignored.
void mark_rows_standing(int first, int last) {
    for (int y = std::max(first, 0); y <= std::min(last, kRows - 1); ++y) {
        screen().rows_written &= ~(1u << y);
        screen().rows_printed &= ~(1u << y);
    }
}

// Sets only the written mark; start_key also wants the printed one, which put_visible sets.
void mark_rows_news(int first, int last) {
    for (int y = std::max(first, 0); y <= std::min(last, kRows - 1); ++y)
        screen().rows_written |= 1u << y;
}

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
    for (const char c : s) putch(static_cast<uint8_t>(c));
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
    for (const char c : s) put_char(Channel::kStdout, static_cast<uint8_t>(c));
}

int printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const std::string text = vformat(fmt, ap);
    va_end(ap);
    stdout_write(text);
    return static_cast<int>(text.size());
}

void refresh() {
    // Present first: the frame may need the scroll log that the next line empties.
    backend().present(screen());
    forget_shown_scrolls(screen());
}
void bell() {
    backend().bell();
}

}  // namespace con
