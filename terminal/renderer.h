// Brings a terminal from what it shows to what the screen model holds, in as
// few bytes as the terminal's capabilities allow: only cells that differ,
// BIOS scrolls replayed with the terminal's own scrolling, a row whose tail
// moved by one column shifted with insert/delete character, the cheapest
// cursor moves, colours set only when they change. When the renderer cannot
// be sure what the terminal shows (at start, after a resize), it repaints.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/sequence_cache.h"
#include "terminal/term_caps.h"

namespace terminal {

class Renderer {
  public:
    explicit Renderer(TermCaps caps);
    // The sequence cache refers to caps_.
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The terminal's size; the 80 x 25 screen is shown at its top left, on
    // fewer rows as the rows of it that terminal/view.h picks. Forgets what
    // the terminal shows.
    void set_terminal_size(int cols, int rows);
    // The next frame repaints everything (someone else wrote to the terminal).
    void invalidate() { valid_ = false; }

    // Appends to `out` the bytes that make the terminal show `screen`, with
    // its cursor where the model's cursor is.
    void render(const con::Screen& screen, std::string& out);

    // What the renderer believes the terminal shows: one cell per terminal
    // cell of the rows the screen takes, its cursor and its colours.
    struct Shown {
        std::array<con::Cell, con::kCols * con::kRows> cells{};
        int cursor_x = 0, cursor_y = 0;
        bool cursor_known = false;
        int fore = -1, back = -1;  // PC colours the terminal uses; -1 unknown
        bool bold = false;
        bool sgr_known = false;
    };

  private:
    TermCaps caps_;
    SequenceCache sequences_;
    int term_cols_ = con::kCols;
    int term_rows_ = con::kRows;
    bool valid_ = false;
    int first_shown_row_ = 0;  // of the view the terminal shows
    Shown shown_;
    std::vector<con::ScrollOp> seen_scrolls_;
};

}  // namespace terminal
