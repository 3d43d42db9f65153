/*
 * Runs the ui text helpers against an in-memory console and reads the outcome back through
 * screen(): characters, attributes and cursor. The fixture gives each test its own console, and a
 * test sets the cursor and colours it depends on itself. Attributes are compared as two hex
 * digits, background then foreground, so white on blue reads 1f.
 */
#include "ui/screen_text.h"

#include <gtest/gtest.h>

#include "console/memory_backend.h"
#include "console/services.h"

namespace {

using con::screen;

class ScreenText : public ::testing::Test {
  protected:
    con::ScopedMemoryConsole console;
};

TEST_F(ScreenText, CenterPadsOnSeventyEightColumnsAndMovesToTheNextRow) {
    const struct {
        size_t length;
        // Half of what 78 columns leave, rounded down: 19 characters leave 59, so 29 blanks; 75
        // leave 3, so 1.
        int blanks;
    } cases[] = {{19, 29}, {66, 6}, {75, 1}, {78, 0}, {6, 36}, {0, 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        con::reset_console();
        con::bios_set_cursor(4, 30);  // centring starts where the cursor is
        // Fills the screen with attribute 02, so that a neighbouring row recoloured by center
        // would show.
        con::textcolor(2);
        con::clrscr();
        con::bios_set_cursor(4, 0);
        const std::string text(c.length, 'T');
        ui::center(15, 1, text.c_str());

        const std::string expected = std::string(static_cast<size_t>(c.blanks), ' ') + text;
        EXPECT_EQ(screen().row_text(4), expected + std::string(80 - expected.size(), ' '));
        // Blanks, text and the cleared rest of the row all white on blue.
        std::string white_on_blue;
        for (int x = 0; x < con::kCols; ++x) white_on_blue += "1f";
        EXPECT_EQ(screen().row_attrs(4), white_on_blue);
        EXPECT_EQ(screen().row_attrs(5).substr(0, 2), "02");  // the next row is untouched
        EXPECT_EQ(screen().cursor_x, 0);
        EXPECT_EQ(screen().cursor_y, 5);
        EXPECT_EQ(screen().attr, con::make_attr(15, 1));  // the colours stay set
    }
}

TEST_F(ScreenText, CnlMovesDownToColumnZeroAndScrollsAtTheBottom) {
    con::bios_set_cursor(2, 5);
    // Zero and negative counts do nothing, not even a return to column 0.
    ui::cnl(0);
    ui::cnl(-3);
    EXPECT_EQ(screen().cursor_y, 2);
    EXPECT_EQ(screen().cursor_x, 5);
    ui::cnl(3);
    EXPECT_EQ(screen().cursor_y, 5);
    EXPECT_EQ(screen().cursor_x, 0);

    con::bios_set_cursor(0, 0);
    con::cprintf("top");
    // Row 23 is one above the last, so the first step reaches row 24 and the second scrolls.
    con::bios_set_cursor(23, 7);
    ui::cnl(2);
    EXPECT_EQ(screen().cursor_y, 24);
    EXPECT_EQ(screen().row_text(0).substr(0, 3), "   ");  // scrolled off
}

TEST_F(ScreenText, ColorScreenClearsEverythingInTheColours) {
    con::cprintf("old text");
    ui::color_screen(15, 1);
    EXPECT_EQ(screen().text(), std::string(24, '\n'));
    for (int y = 0; y < con::kRows; ++y) {
        for (int x = 0; x < con::kCols; ++x) ASSERT_EQ(screen().at(x, y).attr, 0x1f);
    }
    EXPECT_EQ(screen().cursor_x, 0);
    EXPECT_EQ(screen().cursor_y, 0);
}

TEST_F(ScreenText, ResetScreenRestoresGreyOnBlackAndWritesTwoLineEnds) {
    ui::color_screen(15, 1);
    con::bios_set_cursor(3, 40);
    ui::reset_screen();
    EXPECT_EQ(screen().attr, 0x07);
    EXPECT_EQ(screen().cursor_x, 0);
    // Row 3 plus two line ends.
    EXPECT_EQ(screen().cursor_y, 5);
    EXPECT_EQ(screen().at(0, 4).attr, 0x1f);  // standard output recolours nothing
}

}  // namespace
