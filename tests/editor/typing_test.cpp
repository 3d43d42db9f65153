// Typed characters, Enter, Backspace and Del, driven through the editor's
// key loop: the text, the rows that must have changed and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/editor_run.h"

namespace {

using namespace editor_test;

// Drives the editor's text changes through its key loop and compares text, cursor and chosen rows
// afterwards. The table tests hand their EditCase entries to Typing::check(), which clears editor
// and console state before it runs the keys; the last two tests call run() themselves. digits()
// makes lines in which a character tells its own column modulo 10, so a lost or shifted one shows.
// Two limits shape many cases: a row shows 79 characters though a line may be longer, and the text
// holds at most kMaxText.
std::string digits(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

struct EditCase {
    const char* what;
    std::string text;
    Keys keys;
    std::string result;     // the text afterwards
    // Rows not listed are not looked at, so a case should name rows that must have stayed as well
    // as those redrawn.
    std::vector<Row> rows;  // rows that must show this
    int x, y;               // the cursor afterwards
};

class Typing : public EditorRun {
  protected:
    void check(const EditCase& c) {
        SCOPED_TRACE(c.what);
        // Without the two resets a row left by the case before could pass for one drawn now.
        session.reset_state();
        con::reset_console();
        run(c.text, c.keys);
        EXPECT_EQ(buffer_text(), c.result);
        expect_rows(c.rows);
        expect_cursor(c.x, c.y);
        EXPECT_EQ(*ed().endloc, '\0');
    }
};

TEST_F(Typing, TypedCharacters) {
    const std::string seventy = digits(70);
    // One character more makes 80: the row shows the first ten, X and 68 others, and the last
    // digit moves to column 79, in the text but not on the screen.
    const std::string s79 = digits(79);
    // Keys typed in pairs show where a limit lies: behind 78 characters X is taken in column 78,
    // the cursor goes to 79, and Y is refused there.
    const std::vector<EditCase> cases = {
        {"column 0", "abc", text_keys("X"), "Xabc", {{0, "Xabc"}}, 1, 0},
        {"after PgDn on a last line without a line end, where it shows",
         "L1\rL2",
         join({{ext(con::scan::kPgDn)}, text_keys("Q")}),
         "L1\rQL2",
         {{0, "QL2"}, {1, ""}},
         1,
         0},
        {"column 40 of a 70-character line",
         seventy,
         join({right(40), text_keys("X")}),
         seventy.substr(0, 40) + "X" + seventy.substr(40),
         {{0, seventy.substr(0, 40) + "X" + seventy.substr(40)}},
         41,
         0},
        {"column 78, then refused in column 79",
         std::string(78, 'a'),
         join({right(78), text_keys("XY")}),
         std::string(78, 'a') + "X",
         {{0, std::string(78, 'a') + "X"}},
         79,
         0},
        {"inside a 79-character line the last one goes to column 79, undrawn",
         s79,
         join({right(10), text_keys("X")}),
         s79.substr(0, 10) + "X" + s79.substr(10),
         {{0, s79.substr(0, 10) + "X" + s79.substr(10, 68)}},
         11,
         0},
        {"control and PC characters are text",
         "z\rnext",
         text_keys("\t\x1b\xb3\x01"),
         "\t\x1b\xb3\x01z\rnext",
         {{0, "\t\x1b\xb3\x01z"}, {1, "next"}},
         4,
         0},
        {"on the second row",
         "ab\rcd",
         join({down(1), right(1), text_keys("XY")}),
         "ab\rcXYd",
         {{0, "ab"}, {1, "cXYd"}},
         3,
         1},
    };
    for (const EditCase& c : cases) check(c);
}

TEST_F(Typing, EnterSplitsAndScrolls) {
    // Expected texts are put together around the split line. For row 10, numbered_lines(11).size()
    // is 35 and skips everything up to the end of L11, whose two halves are written out in its
    // place.
    const std::string thirty = numbered_lines(30);
    // Enter takes the cursor one row down except on row 23, where the window moves up instead: L2
    // comes to row 0, the first half of L24 lands on row 22 and the second on row 23.
    const std::vector<EditCase> cases = {
        {"start of a line puts an empty line above",
         "ab\rcd",
         join({down(1), kEnter}),
         "ab\r\rcd",
         {{0, "ab"}, {1, ""}, {2, "cd"}},
         0,
         2},
        {"middle of a line",
         "abcd\rxy",
         join({right(2), kEnter}),
         "ab\rcd\rxy",
         {{0, "ab"}, {1, "cd"}, {2, "xy"}},
         0,
         1},
        {"end of the text gives a final CR",
         "ab",
         join({right(2), kEnter}),
         "ab\r",
         {{0, "ab"}, {1, ""}},
         0,
         1},
        {"row 10 moves rows 11-23 down",
         thirty,
         join({down(10), right(1), kEnter}),
         numbered_lines(10) + "L\r11\r" + thirty.substr(numbered_lines(11).size()),
         {{9, "L10"}, {10, "L"}, {11, "11"}, {12, "L12"}, {23, "L23"}, {24, help_row()}},
         0,
         11},
        {"row 23 scrolls the window up",
         thirty,
         join({down(23), right(2), kEnter}),
         numbered_lines(23) + "L2\r4\r" + thirty.substr(numbered_lines(24).size()),
         {{0, "L2"}, {21, "L23"}, {22, "L2"}, {23, "4"}, {24, help_row()}},
         0,
         23},
    };
    for (const EditCase& c : cases) check(c);
}

TEST_F(Typing, BackspaceAndDel) {
    const std::string thirty = numbered_lines(30);
    // The text once the CR after L24 is gone, whether by Backspace in column 0 of L25 or by Del at
    // the end of L24. The cursor ends in column 3 both times, on row 0 after PgDn and on row 23
    // after 23 Downs.
    const std::string joined_24_25 =
        numbered_lines(23) + "L24L25\r" + thirty.substr(numbered_lines(25).size());
    // Rows are compared whole, so an old last character left on the screen fails the case: after
    // Del, "abc" has to read "bc" and not "bcc".
    const std::vector<EditCase> cases = {
        {"Backspace inside a line", "abc", join({right(2), kBackspace}), "ac", {{0, "ac"}}, 1, 0},
        {"Backspace at the start of the text does nothing",
         "abc",
         kBackspace,
         "abc",
         {{0, "abc"}},
         0,
         0},
        {"Backspace at the start of line 2 joins lines 1 and 2",
         "abc\rdef\rghi",
         join({down(1), kBackspace}),
         "abcdef\rghi",
         {{0, "abcdef"}, {1, "ghi"}, {2, ""}},
         3,
         0},
        {"Backspace on row 0 with a line above the window",
         thirty,
         join({key(ext(con::scan::kPgDn)), kBackspace}),
         joined_24_25,
         {{0, "L24L25"}, {1, "L26"}, {5, "L30"}, {6, ""}},
         3,
         0},
        {"Del inside a line erases the last cell",
         "abc\rx",
         kDel,
         "bc\rx",
         {{0, "bc"}, {1, "x"}},
         0,
         0},
        {"Del at the end of the text does nothing",
         "ab",
         join({right(2), kDel}),
         "ab",
         {{0, "ab"}},
         2,
         0},
        {"Del on a CR joins and pulls the rows below up",
         "ab\rcd\ref",
         join({right(2), kDel}),
         "abcd\ref",
         {{0, "abcd"}, {1, "ef"}, {2, ""}, {24, help_row()}},
         2,
         0},
        {"Del on a CR on row 23 scrolls nothing",
         thirty,
         join({down(23), right(3), kDel}),
         joined_24_25,
         {{0, "L1"}, {22, "L23"}, {23, "L24L25"}, {24, help_row()}},
         3,
         23},
    };
    for (const EditCase& c : cases) check(c);
}

// Typing where scrnx has gone past column 79 (Left onto the end of a long
// line) puts the character in the text and writes nothing on the screen.
TEST_F(Typing, PastColumn79NothingIsDrawn) {
    const std::string longline = digits(100);
    // Down and Left put the cursor on the CR at offset 100, with scrnx 100. Typing is refused in
    // column 79 itself but taken here, so both the line length and scrnx become 101.
    run(longline + "\rnext", join({down(1), key(ext(con::scan::kLeft)), text_keys("X")}));
    EXPECT_EQ(buffer_text(), longline + "X\rnext");
    EXPECT_EQ(ed().scrnx, 101);
    expect_rows({{0, longline.substr(0, 79)}, {1, "next"}, {24, help_row()}});
}

TEST_F(Typing, FullTextRefusesTypingUntilSomethingGoes) {
    const std::string full(editor::kMaxText, 'a');
    // Enter is refused like a letter, since its CR would need a place in the text too.
    run(full, join({text_keys("X"), kEnter}));
    EXPECT_EQ(buffer_text(), full);

    // Del frees one place, X takes it and Y is refused, so the text is full again and differs only
    // in its first character.
    run(full, join({kDel, text_keys("XY")}));
    EXPECT_EQ(buffer_text(), "X" + full.substr(1));
    EXPECT_EQ(ed().endloc, ed().buf + editor::kMaxText);
    EXPECT_EQ(session.bells(), 0) << "refused without a sound";
}

}  // namespace
