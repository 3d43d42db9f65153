#include "terminal/view.h"

#include <gtest/gtest.h>

namespace {

using con::Cell;
using con::kRows;
using con::Screen;

TEST(View, RowTwentyFourComesIntoViewWhileItMatters) {
    struct Case {
        const char* what;
        int terminal_rows, cursor_y;
        bool written;        // text written on row 24 since the last key
        const char* row_24;  // what row 24 holds
        int first_shown_row;
    };
    const Case cases[] = {
        {"25 rows show everything", 25, 24, true, "prompt", 0},
        {"cursor in the text", 24, 23, false, "help line shown earlier", 0},
        {"cursor on row 24", 24, 24, false, "", 1},
        {"cursor placed past row 24", 24, 40, false, "", 1},
        {"text just written there", 24, 0, true, "Not saved", 1},
        {"written, then cleared", 24, 3, true, "", 0},
    };
    for (const Case& c : cases) {
        Screen s;
        for (int x = 0; c.row_24[x]; ++x)
            s.at(x, kRows - 1) = Cell{static_cast<uint8_t>(c.row_24[x]), 0x07};
        s.cursor_y = c.cursor_y;
        s.last_row_written = c.written;
        EXPECT_EQ(terminal::first_shown_row(s, c.terminal_rows), c.first_shown_row) << c.what;
    }
}

}  // namespace
