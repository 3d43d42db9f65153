/*
 * Keeps the text screen as an array of cells, together with a log of scrolls that lets a display
 * replay movement instead of repainting. Output code changes cells and sets row marks; start_key,
 * called after each key is read, uses those marks to decide whether the bottom row holds a
 * message, then clears them. The text functions turn cells back into strings.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstdio>

namespace con {

namespace {
// More scrolls than rows between two frames: repainting is cheaper than
// replaying them.
constexpr size_t kMaxLoggedScrolls = kRows;
}  // namespace

Screen::Screen() {
    clear(0x07);
}

bool Screen::shows_bottom_message() const {
    return has_bottom_message &&
           std::equal(bottom_message.begin(), bottom_message.end(), cells.end() - kCols);
}

void Screen::start_key() {
    const auto bottom = cells.end() - kCols;
    const bool printed = (rows_written & rows_printed) >> kLastRow & 1u;
    // The marks don't move when the screen scrolls, so a marked bottom row may be blank by now;
    // the cells are checked too.
    if (printed &&
        std::any_of(bottom, cells.end(), [](const Cell& c) { return c.ch != ' ' && c.ch != 0; })) {
        std::copy(bottom, cells.end(), bottom_message.begin());
        has_bottom_message = true;
    } else if (!shows_bottom_message()) {
        has_bottom_message = false;
    }
    rows_written = 0;
    rows_printed = 0;
}

void Screen::clear(uint8_t fill) {
    cells.fill(Cell{' ', fill});
    scroll_log.clear();
    scroll_overflow = false;
}

// Bounds are inclusive and clipped to the screen. Positive `lines` moves text up, negative moves
// it down, and 0 or at least the window's height blanks it.
void Screen::scroll_window(int top, int left, int bottom, int right, int lines, uint8_t fill) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, kRows - 1);
    right = std::min(right, kCols - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int shift = lines;
    const bool blank_all = (lines == 0 || lines >= height || -lines >= height);

    if (blank_all) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) at(x, y) = Cell{' ', fill};
    } else if (shift > 0) {
        // Goes top down so each source row is read before it is overwritten; moving down needs the
        // opposite order.
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                at(x, y) = (y + shift <= bottom) ? at(x, y + shift) : Cell{' ', fill};
    } else {
        const int down = -shift;
        for (int y = bottom; y >= top; --y)
            for (int x = left; x <= right; ++x)
                at(x, y) = (y - down >= top) ? at(x, y - down) : Cell{' ', fill};
    }

    if (scroll_log.size() >= kMaxLoggedScrolls) {
        // Once set, nothing more is logged until clear or forget_shown_scrolls resets the flag.
        scroll_overflow = true;
        scroll_log.clear();
    }
    if (!scroll_overflow)
        scroll_log.push_back(ScrollOp{top, bottom, left, right, blank_all ? 0 : shift, fill});
}

std::string Screen::row_text(int y) const {
    std::string s(kCols, ' ');
    for (int x = 0; x < kCols; ++x) s[static_cast<size_t>(x)] = static_cast<char>(at(x, y).ch);
    return s;
}

std::string Screen::text() const {
    std::string out;
    for (int y = 0; y < kRows; ++y) {
        std::string row = row_text(y);
        // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row;
        if (y + 1 < kRows) out += '\n';
    }
    return out;
}

std::string Screen::row_attrs(int y) const {
    std::string s;
    char hex[3];
    for (int x = 0; x < kCols; ++x) {
        std::snprintf(hex, sizeof hex, "%02x", at(x, y).attr);
        s += hex;
    }
    return s;
}

}  // namespace con
