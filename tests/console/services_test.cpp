/*
 * Pins down the console calls against an in-memory screen and a scripted keyboard. A test types
 * its keys into the MemoryBackend first, then makes the call, then checks the result, the cells
 * and cursor of screen(), the bells or the keys left over. The calls take no console argument:
 * they act on the ScopedMemoryConsole created last, and when an inner one goes out of scope the
 * one before it is in force again.
 */
#include "console/services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "console/memory_backend.h"
#include "console/typed_input.h"

namespace {

using con::screen;

class ConsoleServices : public ::testing::Test {
  protected:
    con::ScopedMemoryConsole console;
    con::MemoryBackend& keys() { return console.keys(); }
};

// The first newline keeps column 3, so def lands in columns 3 to 5 of row 1; the second goes to
// column 0 of row 2.
TEST_F(ConsoleServices, ConsoleNewlineKeepsColumnStdoutNewlineReturns) {
    con::cprintf("abc\ndef");
    EXPECT_EQ(screen().row_text(0).substr(0, 3), "abc");
    EXPECT_EQ(screen().row_text(1).substr(0, 6), "   def");
    con::printf("\nxy");
    EXPECT_EQ(screen().row_text(2).substr(0, 2), "xy");
    EXPECT_EQ(screen().cursor_x, 2);
    EXPECT_EQ(screen().cursor_y, 2);
}

TEST_F(ConsoleServices, OutputColoursConsoleUsesCurrentStdoutKeepsCells) {
    con::textcolor(15);
    con::textbackground(1);
    con::clrscr();  // cells now white on blue
    con::textcolor(4);
    con::textbackground(0);
    con::putch('A');
    con::printf("B");
    // at() takes the column first, bios_set_cursor the row first. An attribute is background * 16
    // + foreground: 4 on 0 gives 0x04, while B keeps the 0x1f (15 on 1) that clrscr left in its
    // cell.
    EXPECT_EQ(screen().at(0, 0).attr, 0x04);
    EXPECT_EQ(screen().at(1, 0).attr, 0x1f);
    EXPECT_EQ(screen().at(1, 0).ch, 'B');
}

TEST_F(ConsoleServices, WrapAtColumn79AndScrollAtRow24FillsCurrentColours) {
    con::textbackground(1);
    con::bios_set_cursor(24, 78);
    con::putch('x');
    EXPECT_EQ(screen().cursor_x, 79);
    con::putch('y');  // column 79: wraps, and below row 24 scrolls
    EXPECT_EQ(screen().cursor_x, 0);
    EXPECT_EQ(screen().cursor_y, 24);
    EXPECT_EQ(screen().row_text(23).substr(78), "xy");
    EXPECT_EQ(screen().at(0, 24).attr, 0x17);
    EXPECT_EQ(screen().at(79, 24).ch, ' ');
}

TEST_F(ConsoleServices, RowsWithTextAreMarkedUntilTheNextKey) {
    constexpr uint32_t kRow24 = 1u << 24, kRow23 = 1u << 23;
    con::bios_set_cursor(24, 0);
    // 79 blanks end in column 78; an 80th would wrap and scroll the screen. clreol blanks the last
    // column without moving the cursor.
    con::cprintf("%79s", "");  // blanks only: a cleared row
    con::clreol();
    EXPECT_EQ(screen().rows_written, 0u);
    con::bios_set_cursor(23, 0);
    con::cprintf("row 23");
    EXPECT_EQ(screen().rows_written, kRow23);
    for (auto write : {+[] { con::putch('x'); }, +[] { con::printf("Not saved"); }}) {
        con::bios_set_cursor(24, 5);
        write();
        EXPECT_TRUE(screen().rows_written & kRow24);
        keys().type("k");
        con::getch();
        EXPECT_EQ(screen().rows_written, 0u) << "a key ends it";
    }
}

TEST_F(ConsoleServices, ControlBytes) {
    // Backspace moves without erasing: c overwrites a, and b stays.
    con::cprintf("ab\b\bc\b\b\b\b");
    EXPECT_EQ(screen().row_text(0).substr(0, 2), "cb");
    EXPECT_EQ(screen().cursor_x, 0);  // never past column 0
    con::putch(7);
    EXPECT_EQ(keys().bells(), 1);
    con::cprintf("12345\r9");
    EXPECT_EQ(screen().row_text(0).substr(0, 5), "92345");
}

TEST_F(ConsoleServices, ClearAndClearToEndOfLine) {
    con::cprintf("hello world");
    con::textbackground(1);
    con::bios_set_cursor(0, 5);
    con::clreol();
    EXPECT_EQ(screen().row_text(0).substr(0, 11), "hello      ");
    EXPECT_EQ(screen().at(4, 0).attr, 0x07);
    EXPECT_EQ(screen().at(5, 0).attr, 0x17);
    EXPECT_EQ(screen().at(79, 0).attr, 0x17);
    EXPECT_EQ(screen().cursor_x, 5);
    con::clrscr();
    // text() drops trailing blanks and joins the 25 rows with 24 newlines, so a blank screen is
    // newlines alone.
    EXPECT_EQ(screen().text(), std::string(24, '\n'));
    EXPECT_EQ(screen().at(40, 12).attr, 0x17);
}

TEST_F(ConsoleServices, GetchSplitsExtendedKeysReadKeyDoesNot) {
    keys().extended_key(con::scan::kPgDn);
    keys().type("a");
    keys().extended_key(con::scan::kF1);
    keys().extended_key(con::scan::kUp);
    EXPECT_EQ(con::getch(), 0);
    EXPECT_EQ(con::getch(), 81);
    EXPECT_EQ(con::getch(), 'a');
    EXPECT_EQ(con::read_key(), con::extended(con::scan::kF1));
    EXPECT_EQ(con::getch(), 0);
    // getch has handed out the 0 of Up and still owes its scan code, which read_key returns as if
    // it were a plain character. Code that takes a 0 from getch must fetch the second half before
    // it asks for a whole key.
    EXPECT_EQ(con::read_key(), con::ascii(con::scan::kUp)) << "the half getch left";
    for (const auto& [key, codes] :
         {std::pair{con::ascii('x'), std::vector<uint8_t>{'x'}},
          std::pair{con::extended(con::scan::kF1), std::vector<uint8_t>{0, con::scan::kF1}}}) {
        const con::DosCodes d = con::dos_codes(key);
        EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.end()), codes);
    }
}

using Kind = con::TypedNumber::Kind;

// The two settings differ in what may follow the digits. 12ab is refused under kRefused but gives
// 12 under kDropped; both read up to the Enter and leave x. After 12 and a blank, kRefused stops
// at once and leaves 34, while kDropped uses up the rest of the line.
TEST_F(ConsoleServices, NumbersByTheirRules) {
    struct Case {
        const char* typed;
        con::AfterDigits after;
        Kind kind;
        long long value;
        const char* echo;
        int left;  // keys not consumed
    };
    constexpr auto kRefused = con::AfterDigits::kRefused;
    constexpr auto kDropped = con::AfterDigits::kDropped;
    const Case cases[] = {
        {"  \r7\r", kRefused, Kind::kNumber, 7, "7", 0},  // blanks and Enter skipped
        {"-3\r", kDropped, Kind::kNumber, -3, "-3", 0},
        {"007\r", kRefused, Kind::kNumber, 7, "007", 0},
        {"12 34", kRefused, Kind::kNumber, 12, "12 ", 2},      // the blank ends it, goes with it
        {"12 34\rx", kDropped, Kind::kNumber, 12, "12 ", 1},   // the rest of the line unseen
        {"12ab\rx", kRefused, Kind::kRefused, 12, "12ab", 1},  // taken up to its Enter
        {"12ab\rx", kDropped, Kind::kNumber, 12, "12ab", 1},   // the digits shown
        {"ab\r9", kRefused, Kind::kNoDigits, 0, "ab", 1},      // read to its line end
        {"100\r", kRefused, Kind::kRefused, 100, "100", 0},    // beyond the rules' 99
        {"-\r", kDropped, Kind::kNoDigits, 0, "-", 0},
        {"\x1b", kRefused, Kind::kCancelled, 0, "", 0},
        {"5x\x1b", kRefused, Kind::kCancelled, 0, "5x", 0},
        {"\x1b", kDropped, Kind::kCancelled, 0, "", 0},
        {"12\b3\r", kDropped, Kind::kNumber, 13, "13", 0},  // Backspace takes back the 2
        {"12\b3\r", kRefused, Kind::kNumber, 13, "13", 0},
        {"5x\b\r", kRefused, Kind::kNumber, 5, "5", 0},
        {"\b\b7\b\b8\r", kRefused, Kind::kNumber, 8, "8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        con::ScopedMemoryConsole fresh;
        fresh.keys().type(c.typed);
        const con::TypedNumber n = con::read_number({-99, 99, c.after});
        EXPECT_EQ(n.kind, c.kind);
        if (c.kind != Kind::kCancelled) {
            EXPECT_EQ(n.value, c.value);
        }
        // The cell after the echo must be blank too, which catches a character that Backspace took
        // from the entry but left on the screen, such as the x of 5x.
        EXPECT_EQ(screen().row_text(0).substr(0, strlen(c.echo) + 1), std::string(c.echo) + " ");
        EXPECT_EQ(fresh.keys().keys_left(), static_cast<size_t>(c.left));
    }
    keys().type("1");
    keys().extended_key(con::scan::kLeft);  // no part of the entry, not shown
    keys().type("2\r");
    const con::TypedNumber n = con::read_number({-99, 99, kRefused});
    EXPECT_EQ(n.value, 12);
    EXPECT_EQ(screen().row_text(0).substr(0, 3), "12 ");
}

TEST_F(ConsoleServices, NumberEntryStopsShortOfColumn79) {
    con::bios_set_cursor(0, 76);
    keys().type("1234\b\r");
    const con::TypedNumber n = con::read_number({0, 999, con::AfterDigits::kRefused});
    // Backspace removes the 3, since the refused 4 never entered: 123 becomes 12. A character in
    // column 79 would wrap, and on row 24 scroll the screen.
    EXPECT_EQ(n.value, 12);  // 1, 2, 3 in columns 76-78; the 4 rings
    EXPECT_EQ(keys().bells(), 1);
    EXPECT_EQ(screen().cursor_y, 0) << "never wrapped";
}

TEST_F(ConsoleServices, WordHonoursWidthAndEsc) {
    keys().type("  TEST.ZIP\r");
    EXPECT_EQ(con::read_word(15).word, "TEST.ZIP");
    keys().type("ABCDEFGHIJKLMNOPQRS ");
    // Of 19 letters the first 15 are kept; the other four are used up as well, or the next read
    // would return them.
    EXPECT_EQ(con::read_word(15).word, "ABCDEFGHIJKLMNO");
    // The literal is split because \x1b followed by C would be read as one longer hex escape. The
    // C and Enter behind Esc must not reach the next read either.
    keys().type(
        "AB\x1b"
        "C\r");
    EXPECT_EQ(con::read_word(15).end, con::EntryEnd::kCancelled);
    keys().type("AB");
    keys().extended_key(con::scan::kLeft);
    keys().type("C\r");
    EXPECT_EQ(con::read_word(15).word, "AB") << "it ends at an extended key's 0";
}

// Two numbers read from standard input; 0 for a read that fails.
std::pair<long long, long long> read_two_numbers() {
    const con::InputNumber a = con::read_input_number();
    const con::InputNumber b = con::read_input_number();
    return {a.has_digits ? a.value : 0, b.has_digits ? b.value : 0};
}

TEST_F(ConsoleServices, InputNumberLeavesRestOfLineForNextRead) {
    con::ScopedMemoryConsole plain(true);
    plain.keys().plain_input_line("5 9");
    EXPECT_EQ(read_two_numbers(), std::make_pair(5LL, 9LL));
    plain.keys().plain_input_line("abc");
    for (int i = 0; i < 3; ++i) {  // the letters stay pending
        // A failed read does not use up the letters, so a caller that retries without
        // discard_input_line gets the same answer again.
        const con::InputNumber n = con::read_input_number();
        EXPECT_EQ(n.end, con::EntryEnd::kTaken);
        EXPECT_FALSE(n.has_digits);
    }
    con::discard_input_line();
    EXPECT_EQ(con::read_input_number().end, con::EntryEnd::kEndOfInput);
    plain.keys().plain_input_line("-70000");
    EXPECT_EQ(con::read_input_number().value, -70000);
}

TEST_F(ConsoleServices, ScreenLineInputEchoesAndEdits) {
    keys().type("ab\bc\n\r");
    std::string line;
    ASSERT_TRUE(con::gets(line));
    EXPECT_EQ(line, "ac");
    EXPECT_EQ(keys().bells(), 1);  // a line feed is refused, not a second line
    EXPECT_EQ(screen().row_text(0).substr(0, 3), "ac ");
    EXPECT_EQ(screen().cursor_y, 1);
}

TEST_F(ConsoleServices, LineTypedBeforeTheFullScreenEchoesToStandardOutput) {
    con::ScopedMemoryConsole terminal(true, con::PlainInput::kTypedKeys);
    // The Backspace is echoed as back, blank, back, which wipes the 2 from the terminal. The one
    // edited line then serves both reads.
    terminal.keys().type("12\b3");
    terminal.keys().extended_key(con::scan::kUp);  // no character: not typed
    terminal.keys().type(" 4\r");
    EXPECT_EQ(read_two_numbers(), std::make_pair(13LL, 4LL));
    EXPECT_EQ(terminal.keys().plain_output(), "12\b \b3 4\n");
}

TEST_F(ConsoleServices, CtrlCAndEscGiveUpALineOnlyBeforeTheFullScreen) {
    for (const uint8_t key : {con::ch::kCtrlC, con::ch::kEsc}) {
        SCOPED_TRACE(int(key));
        {
            // The braces end this console, with whatever is pending in it, before the full-screen
            // one is opened.
            con::ScopedMemoryConsole terminal(true, con::PlainInput::kTypedKeys);
            terminal.keys().type("12");
            terminal.keys().key(con::ascii(key));
            EXPECT_EQ(con::read_input_number().end, con::EntryEnd::kCancelled);
        }
        con::ScopedMemoryConsole full_screen;
        full_screen.keys().key(con::ascii(key));
        full_screen.keys().type("x\r");
        std::string line;
        ASSERT_TRUE(con::gets(line));
        EXPECT_EQ(line, std::string(1, static_cast<char>(key)) + "x");
    }
    con::ScopedMemoryConsole plain(true);
    EXPECT_EQ(con::read_input_number().end, con::EntryEnd::kEndOfInput);  // it simply ends
}

TEST_F(ConsoleServices, BiosScrollsWindowWithFillAttribute) {
    for (int y = 0; y < 25; ++y) {
        // Row y starts with the letter 'A' + y, so a letter found later tells which row moved
        // there: B in row 0 has come up from row 1.
        con::bios_set_cursor(y, 0);
        con::cprintf("%c", 'A' + y);
    }
    con::bios_scroll_up(1, 0, 0, 23, 79, 7);
    EXPECT_EQ(screen().at(0, 0).ch, 'B');
    EXPECT_EQ(screen().at(0, 23).ch, ' ');
    EXPECT_EQ(screen().at(0, 24).ch, 'Y');  // row 24 untouched
    // The first call moved G up to row 5; scrolling rows 5 to 23 down puts it back in row 6 and
    // blanks row 5.
    con::bios_scroll_down(1, 5, 0, 23, 79, 7);
    EXPECT_EQ(screen().at(0, 5).ch, ' ');
    EXPECT_EQ(screen().at(0, 6).ch, 'G');
    con::bios_scroll_up(1, 24, 0, 23, 79, 7);  // crossed window: nothing moves
    EXPECT_EQ(screen().at(0, 24).ch, 'Y');
    // A count of 0 clears the window instead of moving it.
    con::bios_scroll_up(0, 0, 0, 24, 79, 0x1f);
    EXPECT_EQ(screen().at(0, 24).attr, 0x1f);
    EXPECT_EQ(screen().text(), std::string(24, '\n'));
}

TEST_F(ConsoleServices, KeyScriptExhaustionEndsTheRun) {
    // An empty script throws instead of waiting, so a test whose code asks for one key too many
    // fails rather than hangs.
    EXPECT_THROW(con::getch(), con::KeysExhausted);
}

}  // namespace
