#include "terminal/view.h"

#include <algorithm>

namespace terminal {

using con::Cell;
using con::kCols;
using con::kRows;
using con::Screen;

namespace {

bool row_shows_text(const Screen& screen, int y) {
    const auto row = screen.cells.begin() + y * kCols;
    return std::any_of(row, row + kCols, [](const Cell& c) { return c.ch != ' ' && c.ch != 0; });
}

// The lowest row that text was written on since the last key and that still
// shows it, or row 24 while it shows the message kept there; -1 for none.
int lowest_written_text(const Screen& screen) {
    if (screen.shows_bottom_message()) return kRows - 1;
    for (int y = kRows - 1; y >= 0; --y)
        if ((screen.rows_written >> y & 1u) && row_shows_text(screen, y)) return y;
    return -1;
}

}  // namespace

int first_shown_row(const Screen& screen, int terminal_rows) {
    if (terminal_rows >= kRows) return 0;
    const int rows = std::max(terminal_rows, 1);
    // A BIOS cursor may stand below the screen; it is shown on row 24.
    const int cursor = std::clamp(screen.cursor_y, 0, kRows - 1);
    const int lowest_start = std::max(cursor - rows + 1, 0);
    const int highest_start = std::min(cursor, kRows - rows);
    const int text = lowest_written_text(screen);
    const int start_showing_text = std::max(lowest_start, text - rows + 1);
    return start_showing_text <= highest_start ? start_showing_text : lowest_start;
}

}  // namespace terminal
