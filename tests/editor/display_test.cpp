/*
 * Paints editor text onto the simulated console screen and checks the cells, colours and cursor
 * that result. Text occupies rows 0 to 23 and columns 0 to 78, while row 24 is kept for the help
 * line and notices, so many checks look at what a call must not touch. Most tests fill the buffer
 * with set_text and paint it with display_scrn; others first mark the whole screen, so that
 * untouched cells stand out.
 */
#include "editor/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/services.h"
#include "editor/state.h"
#include "tests/editor/editor_session.h"

namespace editor {
namespace {

using editor_test::ed;
using editor_test::KeySession;
using editor_test::numbered_lines;
using editor_test::row;
using editor_test::set_text;

class DisplayTest : public ::testing::Test {
  protected:
    KeySession session;

    // Marks every cell so that what a call leaves alone shows.
    static void fill_screen(char c) {
        // The attribute 0x1f, white on blue, differs from the light grey 0x07 of a cleared cell,
        // so a change of colour shows as well.
        for (auto& cell : con::screen().cells) cell = con::Cell{static_cast<uint8_t>(c), 0x1f};
    }
    // Builds the form that row_attrs returns: two hex digits for each of the 80 cells.
    static std::string light_grey_row() {
        std::string a;
        for (int x = 0; x < con::kCols; ++x) a += "07";
        return a;
    }
    static int cursor_x() { return con::screen().cursor_x; }
    static int cursor_y() { return con::screen().cursor_y; }
};

// Characters beyond column 78 are skipped up to the next CR, so the 100 b's take one row and
// "next" still lands on row 2.
TEST_F(DisplayTest, LinesAreCutAtColumn79NotWrapped) {
    const std::string l79(79, 'a'), l100(100, 'b');
    set_text(l79 + "\r" + l100 + "\rnext");
    display_scrn(0, 0, ed().buf);
    EXPECT_EQ(row(0), l79);
    EXPECT_EQ(row(1), std::string(79, 'b'));
    EXPECT_EQ(con::screen().at(79, 1).ch, ' ');
    EXPECT_EQ(row(2), "next");
    EXPECT_EQ(cursor_x(), 4);
    EXPECT_EQ(cursor_y(), 2);
}

TEST_F(DisplayTest, EmptyTextOnlyPlacesTheCursor) {
    fill_screen('#');
    set_text("");
    display_scrn(3, 7, ed().buf);
    EXPECT_EQ(row(0), std::string(80, '#'));
    EXPECT_EQ(cursor_x(), 3);
    EXPECT_EQ(cursor_y(), 7);
}

// Painting does not blank the rest of a row, hence the mark right after "L1". It stops after 24
// lines with the cursor on row 24, and the empty scroll log proves that this last line feed moved
// nothing.
TEST_F(DisplayTest, ThirtyLinesFillTheWindowWithoutScrolling) {
    fill_screen('#');
    set_text(numbered_lines(30));
    display_scrn(0, 0, ed().buf);
    EXPECT_EQ(row(0).substr(0, 3), "L1#");
    EXPECT_EQ(row(23).substr(0, 4), "L24#");
    EXPECT_EQ(row(24), std::string(80, '#')) << "row 24 was touched";
    EXPECT_EQ(cursor_x(), 0);
    EXPECT_EQ(cursor_y(), 24);
    EXPECT_TRUE(con::screen().scroll_log.empty());
}

// Because painting leaves old cells alone, the screen has to be cleared before a shorter text is
// shown.
TEST_F(DisplayTest, ShortTextAfterClearLeavesRowsBlank) {
    fill_screen('#');
    edit_clrscr();
    set_text(numbered_lines(5));
    display_scrn(0, 0, ed().buf);
    EXPECT_EQ(row(4), "L5");
    for (int y = 5; y < 25; ++y) EXPECT_EQ(row(y), "") << "row " << y;
    EXPECT_EQ(cursor_x(), 0);
    EXPECT_EQ(cursor_y(), 5);
    EXPECT_EQ(con::screen().row_attrs(24), light_grey_row());
}

// The start column applies to the first line only: 79 - 50 = 29 characters fit there, and the next
// line begins at column 0.
TEST_F(DisplayTest, PaintingFromColumn50ShowsWhatFits) {
    set_text(std::string(60, 'c') + "\rnext");
    display_scrn(50, 2, ed().buf);
    EXPECT_EQ(row(2), std::string(50, ' ') + std::string(29, 'c'));
    EXPECT_EQ(row(3), "next");
}

TEST_F(DisplayTest, ClrlineLeavesColumn79) {
    fill_screen('#');
    clrline(24);
    // row_text returns all 80 cells, whereas row drops trailing blanks and could not show where
    // the clearing ended.
    EXPECT_EQ(con::screen().row_text(24), std::string(79, ' ') + "#");
    EXPECT_EQ(cursor_x(), 79);
    EXPECT_EQ(cursor_y(), 24);
}

// The number of blanks is the count of characters from curloc to the next CR, limited to column
// 78. On the CR itself that is none; with 100 characters from column 10 it is 79 - 10 = 69.
TEST_F(DisplayTest, EditClrEolCountsFromCurloc) {
    fill_screen('#');
    set_text("ab\r" + std::string(100, 'x') + "\r");
    ed().curloc = ed().buf + 2;  // on the CR
    edit_clr_eol(ed(), 10, 3);
    EXPECT_EQ(row(3), std::string(80, '#'));
    EXPECT_EQ(cursor_x(), 10);
    EXPECT_EQ(cursor_y(), 3);

    ed().curloc = ed().buf + 3;  // 100 characters before the next CR
    edit_clr_eol(ed(), 10, 3);
    EXPECT_EQ(con::screen().row_text(3), std::string(10, '#') + std::string(69, ' ') + "#");
    EXPECT_EQ(con::screen().at(20, 3).attr, 0x1f) << "blanks keep the cell's colours";
    EXPECT_EQ(cursor_x(), 79);
}

TEST_F(DisplayTest, ScrollsMoveOnlyTheWindowAndFillLightGrey) {
    set_text(numbered_lines(30));
    display_scrn(0, 0, ed().buf);
    help();
    // Sets other colours than light grey, so a scroll that filled its new row with the current
    // ones would fail the check for 0x07.
    con::textcolor(15);
    con::textbackground(1);

    scrollup(0, 0, 79, 23);
    EXPECT_EQ(row(0), "L2");
    EXPECT_EQ(row(23), "");
    EXPECT_EQ(con::screen().at(0, 23).attr, 0x07);
    EXPECT_EQ(row(24), helpline);

    // The line pushed out by scrollup does not return: row 0 opens blank and L2 moves down to row
    // 1.
    scrolldn(0, 0);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(row(1), "L2");
    EXPECT_EQ(row(23), "L24");
    EXPECT_EQ(row(24), helpline);

    // Rows above the given one stay put; L6 moves from row 5 to row 6.
    scrolldn(0, 5);  // opening a row below the cursor
    EXPECT_EQ(row(4), "L5");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(row(6), "L6");

    const std::string before = con::screen().text();
    // The top row 24 lies below the bottom row 23, and such a window must leave the screen
    // unchanged.
    scrollup(0, 24, 79, 23);  // a join on row 23 names a crossed window
    EXPECT_EQ(con::screen().text(), before);
}

TEST_F(DisplayTest, ClearBlanksAllRowsInLightGreyAndKeepsTheCursor) {
    fill_screen('#');
    con::textcolor(15);
    con::textbackground(1);
    // Row 7, column 9: the console takes the row first, while cursor_x is the column.
    con::bios_set_cursor(7, 9);
    edit_clrscr();
    for (int y = 0; y < 25; ++y) {
        EXPECT_EQ(con::screen().row_text(y), std::string(80, ' '));
        EXPECT_EQ(con::screen().row_attrs(y), light_grey_row());
    }
    EXPECT_EQ(con::screen().at(40, 24).attr, 0x07);
    EXPECT_EQ(cursor_x(), 9);
    EXPECT_EQ(cursor_y(), 7);
}

// The three marks left at the end show that the 77 characters stop short of the last column, where
// output could wrap.
TEST_F(DisplayTest, HelpFillsColumns0To76) {
    EXPECT_EQ(std::strlen(helpline), 77u);
    fill_screen('#');
    help();
    EXPECT_EQ(con::screen().row_text(24), std::string(helpline) + "###");
    EXPECT_EQ(cursor_x(), 77);
    EXPECT_EQ(cursor_y(), 24);
    EXPECT_EQ(con::screen().at(0, 24).attr, 0x1f) << "standard output keeps the colours";
}

TEST_F(DisplayTest, CharacterOutputUsesCurrentColours) {
    con::textcolor(14);
    set_text("ab\rcd");
    display_scrn(0, 0, ed().buf);
    EXPECT_EQ(con::screen().at(0, 0).attr, 0x0e);
    EXPECT_EQ(con::screen().at(0, 1).attr, 0x0e);
}

TEST_F(DisplayTest, PrintlineStartsAtScrnxAndStopsAtColumn78) {
    set_text(std::string(100, 'p') + "\rq");
    // printline works out its room from scrnx, so scrnx and the console cursor are set to the same
    // column. From 70 to 78 there is space for nine characters.
    ed().scrnx = 70;
    con::bios_set_cursor(4, 70);
    printline(ed(), ed().buf);
    EXPECT_EQ(con::screen().row_text(4), std::string(70, ' ') + std::string(9, 'p') + " ");
    EXPECT_EQ(cursor_x(), 79);
    EXPECT_EQ(row(5), "");
}

// The literal is split after \x1a because the c that follows is a hex digit and would be read as
// part of the escape.
TEST_F(DisplayTest, ControlBytesTakeOneColumnEach) {
    // TAB and Ctrl-Z show as glyphs; a bell sounds and still counts.
    set_text(
        "a\tb\x1a"
        "c\adef\rnext");
    display_scrn(0, 0, ed().buf);
    EXPECT_EQ(con::screen().at(1, 0).ch, '\t');
    EXPECT_EQ(con::screen().at(3, 0).ch, 0x1a);
    EXPECT_EQ(session.bells(), 1);
    EXPECT_EQ(row(1), "next");
}

TEST_F(DisplayTest, NoticeReplacesTheHelpLine) {
    help();
    show_notice("Not saved");
    // The notice is far shorter than the help text, so the rest of the row has to be blanked as
    // well.
    EXPECT_EQ(row(24), "Not saved");
}

}  // namespace
}  // namespace editor
