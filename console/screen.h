// The PC text screen as plain data: 80 x 25 cells of character byte and
// attribute byte, one cursor, the current colours. Every console call changes
// this model; backends only show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace con {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kLastColumn = kCols - 1;
constexpr int kLastRow = kRows - 1;

// The sixteen PC colours by their BIOS numbers; 8-15 are the bright ones,
// which only a foreground can take.
namespace color {
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
              kLightGray = 7, kDarkGray = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
              kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;
}  // namespace color

// Attribute byte as on the PC: foreground in bits 0-3, background in 4-6.
constexpr uint8_t make_attr(int fore, int back) {
    return static_cast<uint8_t>((fore & 0x0f) | ((back & 0x07) << 4));
}
constexpr int attr_fore(uint8_t a) {
    return a & 0x0f;
}
constexpr int attr_back(uint8_t a) {
    return (a >> 4) & 0x07;
}

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// A window scroll that the renderer may replay on the terminal instead of
// repainting the rows it moved. Columns are always the full row when
// `full_width` is set; other scrolls are only repainted.
struct ScrollOp {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = kCols - 1;
    int lines = 1;  // > 0 moves text up, < 0 moves it down
    uint8_t fill = 0x07;
};

struct Screen {
    std::array<Cell, kCols * kRows> cells{};
    int cursor_x = 0;  // may exceed 79: BIOS calls take any byte value
    int cursor_y = 0;
    uint8_t attr = 0x07;  // current colours of console output
    // Bit y: text (not blanks) was written on row y since the last key; a
    // terminal of fewer rows then shows it with the cursor's row if it can.
    uint32_t rows_written = 0;
    // Bit y: of those rows, the ones text was printed on (not only marked
    // as news, as a help line shown with the cursor's row is).
    uint32_t rows_printed = 0;
    // Row 24 as the last message printed there left it (a notice, a
    // prompt), kept from key to key while the row still shows it: a
    // terminal of fewer rows shows it with the cursor's row whenever it can,
    // so that one the cursor's row kept out of view comes into view at the
    // first move, until row 24 is written again.
    std::array<Cell, kCols> bottom_message{};
    bool has_bottom_message = false;

    // Scrolls since the renderer last looked; `scroll_overflow` says the log
    // was dropped and the renderer must repaint in full.
    std::vector<ScrollOp> scroll_log;
    bool scroll_overflow = false;

    Screen();

    Cell& at(int x, int y) { return cells[static_cast<size_t>(y * kCols + x)]; }
    const Cell& at(int x, int y) const { return cells[static_cast<size_t>(y * kCols + x)]; }

    // Whether row 24 still shows the message kept there.
    bool shows_bottom_message() const;
    // At each key read: keeps a message printed on row 24 since the last
    // key, forgets one written over, and starts the rows written anew.
    void start_key();

    void clear(uint8_t fill);
    // BIOS function 6 (lines > 0) and 7 (lines < 0); lines == 0 blanks the
    // window. A window whose corners are crossed changes nothing.
    void scroll_window(int top, int left, int bottom, int right, int lines, uint8_t fill);

    // Text of one row (80 bytes, trailing blanks kept) and of the whole
    // screen (rows joined by '\n', trailing blanks cut), for tests.
    std::string row_text(int y) const;
    std::string text() const;
    // One hex digit pair per cell for a row, for tests on colours.
    std::string row_attrs(int y) const;
};

}  // namespace con
