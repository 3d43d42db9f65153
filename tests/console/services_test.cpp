#include "console/services.h"

#include <gtest/gtest.h>

#include <utility>

#include "console/memory_backend.h"

namespace {

using con::screen;

class ConsoleServices : public ::testing::Test {
  protected:
    con::ScopedMemoryConsole console;
    con::MemoryBackend& keys() { return console.keys(); }
};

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
    EXPECT_EQ(screen().text(), std::string(24, '\n'));
    EXPECT_EQ(screen().at(40, 12).attr, 0x17);
}

TEST_F(ConsoleServices, GetchSplitsExtendedKeysBioskeyDoesNot) {
    keys().extended_key(con::scan::kPgDn);
    keys().type("a");
    keys().extended_key(con::scan::kF1);
    EXPECT_EQ(con::getch(), 0);
    EXPECT_EQ(con::getch(), 81);
    EXPECT_EQ(con::getch(), 'a');
    EXPECT_EQ(con::bioskey(0), 59 << 8);
}

TEST_F(ConsoleServices, CscanfNumbersAndWords) {
    struct Case {
        const char* typed;
        int converted;
        int value;
        const char* echo;
        int left;  // keys not consumed
    };
    const Case cases[] = {
        {"  \r7\r", 1, 7, "7", 0},  // blanks and Enter skipped, Enter consumed
        {"-3\r", 1, -3, "-3", 0},   {"007\r", 1, 7, "007", 0},
        {"12 34", 1, 12, "12 ", 2},  // the blank ends the field and goes with it
        {"ab\r9", 0, 0, "ab", 1},    // a bad entry is read to its line end
    };
    for (const Case& c : cases) {
        con::ScopedMemoryConsole fresh;
        fresh.keys().type(c.typed);
        int v = 0;
        EXPECT_EQ(con::cscanf("%d", &v), c.converted) << c.typed;
        EXPECT_EQ(v, c.value) << c.typed;
        EXPECT_EQ(screen().row_text(0).substr(0, strlen(c.echo)), c.echo) << c.typed;
        EXPECT_EQ(fresh.keys().keys_left(), static_cast<size_t>(c.left)) << c.typed;
    }
}

TEST_F(ConsoleServices, CscanfReportsEntriesBeyondSixteenBitsAndEsc) {
    keys().type("70000\r");
    unsigned u = 0;
    EXPECT_EQ(con::cscanf("%u", &u), 1);
    EXPECT_EQ(con::last_number_entry().value, 70000);
    keys().key(con::ascii(27));
    EXPECT_EQ(con::cscanf("%u", &u), 0);
    EXPECT_EQ(con::last_number_entry().terminator, 27);
}

TEST_F(ConsoleServices, CscanfStringHonoursWidth) {
    keys().type("  TEST.ZIP\r");
    char name[16];
    EXPECT_EQ(con::cscanf("%15s", name), 1);
    EXPECT_STREQ(name, "TEST.ZIP");
    keys().type("ABCDEFGHIJKLMNOPQRS ");
    con::cscanf("%15s", name);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNO");
}

// Two numbers read with scanf "%u"; 0 for a read that fails.
std::pair<unsigned, unsigned> scan_two_numbers() {
    unsigned a = 0, b = 0;
    if (con::scanf("%u", &a) != 1) a = 0;
    if (con::scanf("%u", &b) != 1) b = 0;
    return {a, b};
}

TEST_F(ConsoleServices, ScanfLeavesRestOfLineForNextRead) {
    con::ScopedMemoryConsole plain(true);
    plain.keys().plain_input_line("5 9");
    EXPECT_EQ(scan_two_numbers(), std::make_pair(5u, 9u));
    plain.keys().plain_input_line("abc");
    unsigned a = 0;
    EXPECT_EQ(con::scanf("%u", &a), 0);
    EXPECT_EQ(con::scanf("%u", &a), 0);  // the letters stay pending
    EXPECT_EQ(con::scanf("%u", &a), 0);
    con::discard_input_line();
    EXPECT_EQ(con::scanf("%u", &a), EOF);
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
    terminal.keys().type("12\b3");
    terminal.keys().extended_key(con::scan::kUp);  // no character: not typed
    terminal.keys().type(" 4\r");
    EXPECT_EQ(scan_two_numbers(), std::make_pair(13u, 4u));
    EXPECT_EQ(terminal.keys().plain_output(), "12\b \b3 4\n");
}

TEST_F(ConsoleServices, CtrlCAndEscGiveUpALineOnlyBeforeTheFullScreen) {
    for (const uint8_t key : {con::ch::kCtrlC, con::ch::kEsc}) {
        SCOPED_TRACE(int(key));
        {
            con::ScopedMemoryConsole terminal(true, con::PlainInput::kTypedKeys);
            terminal.keys().type("12");
            terminal.keys().key(con::ascii(key));
            unsigned a = 0;
            EXPECT_EQ(con::scanf("%u", &a), EOF);
            EXPECT_EQ(con::last_scanf_entry().terminator, key);
        }
        con::ScopedMemoryConsole full_screen;
        full_screen.keys().key(con::ascii(key));
        full_screen.keys().type("x\r");
        std::string line;
        ASSERT_TRUE(con::gets(line));
        EXPECT_EQ(line, std::string(1, static_cast<char>(key)) + "x");
    }
    con::ScopedMemoryConsole plain(true);
    unsigned a = 0;
    EXPECT_EQ(con::scanf("%u", &a), EOF);  // input that simply ends
    EXPECT_EQ(con::last_scanf_entry().terminator, 0);
}

TEST_F(ConsoleServices, BiosScrollsWindowWithFillAttribute) {
    for (int y = 0; y < 25; ++y) {
        con::bios_set_cursor(y, 0);
        con::cprintf("%c", 'A' + y);
    }
    con::bios_scroll_up(1, 0, 0, 23, 79, 7);
    EXPECT_EQ(screen().at(0, 0).ch, 'B');
    EXPECT_EQ(screen().at(0, 23).ch, ' ');
    EXPECT_EQ(screen().at(0, 24).ch, 'Y');  // row 24 untouched
    con::bios_scroll_down(1, 5, 0, 23, 79, 7);
    EXPECT_EQ(screen().at(0, 5).ch, ' ');
    EXPECT_EQ(screen().at(0, 6).ch, 'G');
    con::bios_scroll_up(1, 24, 0, 23, 79, 7);  // crossed window: nothing moves
    EXPECT_EQ(screen().at(0, 24).ch, 'Y');
    con::bios_scroll_up(0, 0, 0, 24, 79, 0x1f);
    EXPECT_EQ(screen().at(0, 24).attr, 0x1f);
    EXPECT_EQ(screen().text(), std::string(24, '\n'));
}

TEST_F(ConsoleServices, KeyScriptExhaustionEndsTheRun) {
    EXPECT_THROW(con::getch(), con::KeysExhausted);
}

}  // namespace
