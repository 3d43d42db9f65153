/*
 * Checks which row of the 25-row screen model a terminal with fewer rows shows at its top. A table
 * sets the cursor, the text on a row and the written-row bits by hand and compares the answer of
 * first_shown_row. The second test goes through the console services instead, where start_key
 * separates what was written before a key from what comes after it, so the order of writing,
 * marking and starting a key decides the result.
 */
#include "terminal/view.h"

#include <gtest/gtest.h>

#include "console/memory_backend.h"
#include "console/services.h"

namespace {

using con::Cell;
using con::kRows;
using con::Screen;

TEST(View, TheCursorsRowAlwaysWithTextWrittenBelowWhereItFits) {
    struct Case {
        const char* what;
        int terminal_rows, cursor_y;
        int written_y;       // a row text was written on since the last key; -1 none
        const char* row_24;  // what row 24 holds
        // The smallest top that still brings in the lowest row wanted: for row 24 on 20 rows, 24 -
        // 20 + 1 = 5. A message gets this only if the cursor's row stays in view too.
        int first_shown_row;
    };
    const Case cases[] = {
        {"25 rows show everything", 25, 24, 24, "prompt", 0},
        {"cursor in the text", 24, 23, -1, "help line shown earlier", 0},
        {"cursor on row 24", 24, 24, -1, "", 1},
        {"cursor placed past row 24", 24, 40, -1, "", 1},
        {"text just written there", 24, 5, 24, "Not saved", 1},
        {"written, then cleared", 24, 3, 24, "", 0},
        {"help line drawn with the cursor on row 0", 24, 0, 24, "F1: Save", 0},
        {"help line drawn with the cursor on the last text row", 24, 23, 24, "F1: Save", 1},
        {"tmux pane: cursor on row 24", 23, 24, -1, "", 2},
        {"tmux pane: as much of the text as holds the message", 23, 10, 24, "Not saved", 2},
        {"tmux pane: the message cannot join the cursor", 23, 1, 24, "Not saved", 0},
        {"tmux pane: cursor low in the text", 23, 23, -1, "", 1},
        {"20 rows: cursor on row 24", 20, 24, -1, "", 5},
        {"20 rows: the message with the cursor", 20, 12, 24, "Not saved", 5},
        {"20 rows: cursor in the middle", 20, 12, -1, "", 0},
        {"20 rows: cursor on row 21", 20, 21, -1, "", 2},
        {"20 rows: a message written higher up", 20, 3, 21, "", 2},
    };
    for (const Case& c : cases) {
        Screen s;
        for (int x = 0; c.row_24[x]; ++x)
            s.at(x, kRows - 1) = Cell{static_cast<uint8_t>(c.row_24[x]), 0x07};
        // A written row counts only if it holds text, so a row other than 24 gets a letter here;
        // row 24 has its text, or none, from row_24.
        if (c.written_y >= 0 && c.written_y != kRows - 1) s.at(0, c.written_y) = Cell{'M', 0x07};
        s.cursor_y = c.cursor_y;
        s.rows_written = c.written_y >= 0 ? 1u << c.written_y : 0;
        EXPECT_EQ(terminal::first_shown_row(s, c.terminal_rows), c.first_shown_row) << c.what;
    }
}

// A message printed on row 24 stays something to show after the key that
// follows it, until row 24 is written again; a help line shown with the
// cursor's row never does.
TEST(View, RowTwentyFoursMessageStaysUntilTheRowIsWrittenAgain) {
    con::ScopedMemoryConsole console;
    con::bios_set_cursor(kRows - 1, 0);
    con::cputs("Not saved");
    // Row 24 on 24 rows needs top 1, which would hide a cursor on row 0.
    con::screen().cursor_y = 0;
    EXPECT_EQ(terminal::first_shown_row(con::screen(), 24), 0) << "the cursor's row first";
    con::screen().start_key();
    con::screen().cursor_y = 1;
    EXPECT_EQ(terminal::first_shown_row(con::screen(), 24), 1) << "the first move shows it";
    con::screen().start_key();
    con::screen().cursor_y = 7;
    EXPECT_EQ(terminal::first_shown_row(con::screen(), 20), 5) << "and keeps it";

    con::bios_set_cursor(kRows - 1, 0);
    con::cputs("F1: Save ");
    con::mark_rows_standing(kRows - 1, kRows - 1);
    con::screen().start_key();
    con::screen().cursor_y = 7;
    EXPECT_EQ(terminal::first_shown_row(con::screen(), 20), 0) << "written again";

    // Marking alone, with no new write, does not turn the help line into a message.
    con::mark_rows_news(kRows - 1, kRows - 1);
    con::screen().start_key();
    EXPECT_EQ(terminal::first_shown_row(con::screen(), 20), 0) << "a help line is no message";
}

}  // namespace
