#include "terminal/view.h"

#include <algorithm>

namespace terminal {

using con::Cell;
using con::kCols;
using con::kRows;
using con::Screen;

namespace {

bool last_row_shows_text(const Screen& screen) {
    const auto row = screen.cells.begin() + (kRows - 1) * kCols;
    return std::any_of(row, row + kCols, [](const Cell& c) { return c.ch != ' ' && c.ch != 0; });
}

}  // namespace

int first_shown_row(const Screen& screen, int terminal_rows) {
    if (terminal_rows >= kRows) return 0;
    const bool cursor_there = screen.cursor_y >= kRows - 1;
    const bool text_there = screen.last_row_written && last_row_shows_text(screen);
    return cursor_there || text_there ? 1 : 0;
}

}  // namespace terminal
