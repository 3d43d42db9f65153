// The real terminal backend in a pseudo-terminal, read back through libvterm:
// keys as each terminal type sends them, colours, PC glyphs, the size
// notice and live resizing, the exit screen, and the terminal's modes given
// back after a normal end, a hang-up, SIGTERM and a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "terminal/terminfo.h"
#include "tests/support/pty_harness.h"

namespace {

using e2e::child_of;
using e2e::PtyOptions;
using e2e::PtySession;
using std::chrono::milliseconds;

const std::string& probe() {
    // Looked up on the first call and kept, so the returned reference stays valid for the whole
    // run.
    static const std::string path = e2e::helper_path("console_probe");
    return path;
}

// Must match the format the probe prints on row 5: key_line(0x4800, 3) gives "key 4800 count 3".
std::string key_line(unsigned key, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "key %04x count %d", key, count);
    return buf;
}

// The default size, 80 by 25, is exactly the PC screen the probe draws, so tests that pass no size
// see neither the size notice nor a margin.
PtyOptions terminal(const std::string& term, int cols = 80, int rows = 25) {
    PtyOptions o;
    o.term = term;
    o.cols = cols;
    o.rows = rows;
    return o;
}

// Waits for the title the probe puts on row 0. Tests call this before they send keys or read
// cells.
bool started(PtySession& s) {
    return s.wait_for_text("console probe");
}

// One key press: the bytes a terminal sends for it and the key word the probe must then show.
struct KeyCase {
    std::string name;
    std::string bytes;
    unsigned key;
};

// What every terminal sends the same way (the program keeps the keypad in
// normal mode, so cursor keys come as CSI A ...).
std::vector<KeyCase> common_keys() {
    // A character arrives as its code page 437 byte, so UTF-8 c3 a9 becomes 0082. A key without a
    // character has a scan code in the high byte and zero in the low one, as in 4800 for Up. Alt-1
    // to Alt-4 give the same words as F1 to F4 in the table below. The letters q and c must stay
    // out of this list, because the probe quits on one and crashes on the other.
    return {
        {"Enter", "\r", 0x000d},
        {"Tab", "\t", 0x0009},
        {"DEL as Backspace", "\x7f", 0x0008},
        {"Ctrl-H", "\b", 0x0008},
        {"Ctrl-A", "\x01", 0x0001},
        {"Ctrl-C", "\x03", 0x0003},
        {"Ctrl-S", "\x13", 0x0013},
        {"Ctrl-Q", "\x11", 0x0011},
        {"Ctrl-Y", "\x19", 0x0019},
        {"Ctrl-Z", "\x1a", 0x001a},
        {"a", "a", 0x0061},
        {"e acute", "\xc3\xa9", 0x0082},
        {"Alt-1",
         "\x1b"
         "1",
         0x3b00},
        {"Alt-2",
         "\x1b"
         "2",
         0x3c00},
        {"Alt-3",
         "\x1b"
         "3",
         0x3d00},
        {"Alt-4",
         "\x1b"
         "4",
         0x3e00},
        {"Alt-5",
         "\x1b"
         "5",
         0x7c00},
        {"Alt-X", "\x1bx", 0x2d00},
        {"Up", "\x1b[A", 0x4800},
        {"Down", "\x1b[B", 0x5000},
        {"Right", "\x1b[C", 0x4d00},
        {"Left", "\x1b[D", 0x4b00},
    };
}

// The keys the terminal's own terminfo entry names.
std::vector<KeyCase> terminfo_keys(const std::string& term) {
    // Pairs a terminfo capability name with the key word expected for it. The bytes differ between
    // terminals, the words do not.
    const std::pair<const char*, unsigned> caps[] = {
        {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4b00}, {"kcuf1", 0x4d00},
        {"khome", 0x4700}, {"kend", 0x4f00},  {"kpp", 0x4900},   {"knp", 0x5100},
        {"kich1", 0x5200}, {"kdch1", 0x5300}, {"kf1", 0x3b00},   {"kf2", 0x3c00},
        {"kf3", 0x3d00},   {"kf4", 0x3e00},   {"kf5", 0x3f00},   {"kf6", 0x4000},
        {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},
    };
    std::vector<KeyCase> keys;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(terminal::terminfo::load(term.c_str(), STDERR_FILENO)) << term;
    for (const auto& [cap, key] : caps) {
        const std::string bytes = terminal::terminfo::string_cap(cap);
        // A terminal without this key has nothing to send. An empty entry would leave the probe's
        // count behind and fail the keys after it.
        if (!bytes.empty()) keys.push_back({cap, bytes, key});
    }
    return keys;
}

class KeysPerTerminal : public ::testing::TestWithParam<std::string> {};

// Sends the shared keys and then the terminal's own to a single probe, checking the word and the
// running count after each one.
TEST_P(KeysPerTerminal, ArriveAsPcKeyWords) {
    const std::string term = GetParam();
    std::vector<KeyCase> keys = common_keys();
    for (KeyCase& k : terminfo_keys(term)) keys.push_back(std::move(k));

    PtySession s({probe()}, terminal(term));
    ASSERT_TRUE(started(s)) << s.screen().text();
    // The probe draws count 0 before it reads anything, so the first key must show count 1.
    int count = 0;
    for (const KeyCase& k : keys) {
        s.send(k.bytes);
        ++count;
        // The count tells a new key from the last one: DEL and Ctrl-H both give 0008, but as count
        // 3 and count 4.
        EXPECT_TRUE(s.wait_for_text(key_line(k.key, count), milliseconds(3000)))
            << term << " " << k.name << ": row 5 shows " << s.screen().row_text(5);
        // Resynchronise on the count, so one wrong key does not spoil the rest.
        s.wait_for_text("count " + std::to_string(count), milliseconds(500));
    }
    // A lone Esc is a key of its own once the terminal has been quiet.
    s.send("\x1b");
    // Sent after the other keys, since a byte following Esc at once would make an Alt key of it,
    // as in the Alt-1 entry.
    EXPECT_TRUE(s.wait_for_text(key_line(0x001b, ++count)))
        << term << ": " << s.screen().row_text(5);
    s.send("q");
    ASSERT_TRUE(s.wait_exit());
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeysPerTerminal, ::testing::ValuesIn(e2e::kTerminalTypes),
                         [](const auto& test_info) { return e2e::test_name_of(test_info.param); });

// `colours` is false for a terminal that cannot show them. Its cells must then keep the default
// colours, which read as -1.
struct ColourCase {
    std::string term;
    bool colours;
};

class ColoursPerTerminal : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColoursPerTerminal, PcColoursInPcOrderAndGlyphsOfCodePage437) {
    const ColourCase c = GetParam();
    PtySession s({probe()}, terminal(c.term));
    ASSERT_TRUE(started(s));
    // The title is the first thing drawn, so the rows below may still be on their way when it
    // shows up.
    s.settle();
    const auto& vt = s.screen();
    EXPECT_EQ(vt.row_text(0).substr(0, 13), "console probe");
    for (int fore = 0; fore < 16; ++fore) {
        // Column first, then row: the probe drew the X for foreground n in column n of row 1.
        const e2e::VtCell cell = vt.cell(fore, 1);
        EXPECT_EQ(cell.utf8, "X");
        if (c.colours) {
            // Blue is 1 in PC order but 4 in ANSI order, where 1 is red. A colour number sent on
            // unconverted would fail here.
            EXPECT_EQ(cell.pc_fore(), fore) << c.term << " foreground " << fore;
            EXPECT_EQ(cell.back, 1) << c.term;
        } else {
            EXPECT_EQ(cell.fore, -1);
            EXPECT_EQ(cell.back, -1);
        }
    }
    for (int back = 0; back < 8; ++back) {
        const e2e::VtCell cell = vt.cell(back, 2);
        if (c.colours) {
            EXPECT_EQ(cell.back, back) << c.term << " background " << back;
            // The probe sets its foreground back to white, 15, before it draws this row.
            EXPECT_EQ(cell.pc_fore(), 15);
        }
    }
    // Blank cells of the blue screen are blue too.
    if (c.colours) {
        EXPECT_EQ(vt.cell(70, 20).back, 1);
    }

    std::string glyphs;
    for (int b = 1; b < 32; ++b)
        if (b != 7 && b != 8 && b != 10 && b != 13) glyphs += static_cast<char>(b);
    // Rebuilds the probe's row 3: 27 control bytes, 1 to 31 without the four skipped ones, and
    // these 9 high bytes, 36 in all. The two lists have to change together.
    glyphs += "\x7f\x80\x9b\xb0\xc9\xcd\xdb\xe1\xfe";
    EXPECT_EQ(vt.row_cp437(3).substr(0, glyphs.size()), glyphs);
    EXPECT_EQ(vt.row_text(3).substr(0, 9), "\u263a\u263b\u2665")
        << "Ctrl-A shows as a smiling face";
    s.send("q");
    ASSERT_TRUE(s.wait_exit());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ColoursPerTerminal,
    ::testing::Values(ColourCase{"xterm-256color", true}, ColourCase{"xterm", true},
                      ColourCase{"screen-256color", true}, ColourCase{"tmux-256color", true},
                      ColourCase{"linux", true}, ColourCase{"vt100", false}),
    [](const auto& test_info) { return e2e::test_name_of(test_info.param.term); });

TEST(TerminalSize, SmallWindowShowsNoticeAndDropsKeysUntilItGrows) {
    // Each size misses the 80 x 20 minimum in one direction only: 19 rows, then 79 columns.
    for (const auto& [cols, rows] : {std::pair{80, 19}, std::pair{79, 24}}) {
        const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
        PtySession s({probe()}, terminal("xterm-256color", cols, rows));
        ASSERT_TRUE(s.wait_for_text("at least 80 x 20")) << size << "\n" << s.screen().text();
        EXPECT_FALSE(s.screen().contains("console probe")) << size;
        // Keys typed at the notice are read and thrown away, each batch
        // with a bell; the program keeps its state.
        s.mark();
        s.send("a");
        ASSERT_TRUE(s.wait_until([&] {
            return s.output_since_mark().find('\a') != std::string::npos;
        })) << size
            << ": no bell for a key at the notice";
        s.resize(80, 25);
        // Count 0 proves that the key typed at the notice never reached the probe.
        ASSERT_TRUE(s.wait_for_text(key_line(0, 0))) << size << "\n" << s.screen().text();
        EXPECT_FALSE(s.screen().contains("at least")) << size;
        s.send("b");
        ASSERT_TRUE(s.wait_for_text(key_line('b', 1))) << size << ": the next key is the first";
        // And back: the notice again, then the same screen.
        s.resize(60, 25);
        ASSERT_TRUE(s.wait_for_text("at least 80 x 20")) << size;
        s.resize(80, 25);
        // Still count 1: shrinking and growing the window redraws the screen without handing the
        // program a key.
        ASSERT_TRUE(s.wait_for_text(key_line('b', 1))) << size;
        s.send("q");
        ASSERT_TRUE(s.wait_exit()) << size;
    }
}

TEST(TerminalSize, LargerTerminalShowsTheScreenAtTopLeft) {
    PtySession s({probe()}, terminal("xterm-256color", 132, 43));
    ASSERT_TRUE(started(s));
    s.settle();
    // The last cell of the 80 x 25 screen is blue, while its neighbours just outside keep the
    // default background.
    EXPECT_EQ(s.screen().cell(79, 24).back, 1);
    EXPECT_EQ(s.screen().cell(80, 0).back, -1) << "right of the screen stays the terminal's own";
    EXPECT_EQ(s.screen().cell(0, 25).back, -1) << "below the screen too";
    s.send("q");
    ASSERT_TRUE(s.wait_exit());
}

TEST(ExitScreen, StaysOnTheNormalScreenWithTheCursorOnRowThree) {
    PtySession s({probe()});
    ASSERT_TRUE(started(s));
    s.send("q");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status);
    // WEXITSTATUS means something only after WIFEXITED has said that the program ended by itself
    // and not by a signal.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(s.screen().row_text(0).substr(0, 10), "probe done");
    EXPECT_EQ(s.screen().cell(0, 0).fore, 7);
    EXPECT_EQ(s.screen().cell(0, 0).back, 0);
    EXPECT_EQ(s.screen().cursor_y(), 3);
    EXPECT_EQ(s.screen().cursor_x(), 0);
    // This sequence switches xterm to its alternate screen. Leaving that screen would bring back
    // the old contents and hide the exit screen.
    EXPECT_EQ(s.output().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
}

// ---------------------------------------------------------------------------
// Terminal modes: `stty -g` before and after, around the probe.

// The settings lines `stty -g` printed (colon-separated hex), wherever the
// program's own output left the cursor.
std::vector<std::string> stty_lines(const std::string& output) {
    // Asks for at least 21 hex fields joined by colons, so that a key word or another short hex
    // text in the output cannot pass for a settings line.
    static const std::regex settings("[0-9a-f]+(:[0-9a-f]+){20,}");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), settings);
         it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// The ways the probe is brought to its end; two are signals from outside, two are keys it reads.
enum class Ending { kQuit, kHangUp, kTerminate, kCrash };

struct EndingCase {
    const char* name;
    Ending ending;
    bool plain;  // the plain console (a line and a key) instead of the full screen
};

class ModesRestored : public ::testing::TestWithParam<EndingCase> {};

// The shell outlives the probe, so it can print the settings a second time even after a crash.
// Equal lines mean that the probe gave back the modes it found.
TEST_P(ModesRestored, SttyAfterEqualsSttyBefore) {
    const bool plain = GetParam().plain;
    const std::string script =
        "stty -g; " + probe() + (plain ? " plain" : "") + "; stty -g; echo done";
    PtySession s({"/bin/sh", "-c", script});
    ASSERT_TRUE(plain ? s.wait_for_text("name? ") : started(s));
    // The plain probe takes a line first, then the key that ends it.
    if (plain) s.send("x\r");
    switch (GetParam().ending) {
        case Ending::kQuit:
            // On the full screen q is the quit key. The plain probe ends normally on any key but
            // c.
            s.send("q");
            break;
        case Ending::kHangUp:
            // The session's own process is the shell. The signal goes to its child, the probe,
            // because a dead shell would never run the second stty.
            kill(child_of(s.pid()), SIGHUP);
            break;
        case Ending::kTerminate:
            kill(child_of(s.pid()), SIGTERM);
            break;
        case Ending::kCrash:
            // The probe answers c by raising SIGSEGV on itself, in both modes.
            s.send("c");
            break;
    }
    ASSERT_TRUE(s.wait_exit(milliseconds(10000)));
    const std::vector<std::string> lines = stty_lines(s.output());
    // Fatal on purpose: with fewer than two lines the comparison below would read past the end of
    // the vector.
    ASSERT_EQ(lines.size(), 2u) << s.output();
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_TRUE(s.screen().contains("done"));
}

INSTANTIATE_TEST_SUITE_P(Endings, ModesRestored,
                         ::testing::Values(EndingCase{"Quit", Ending::kQuit, false},
                                           EndingCase{"HangUp", Ending::kHangUp, false},
                                           EndingCase{"Terminate", Ending::kTerminate, false},
                                           EndingCase{"Crash", Ending::kCrash, false},
                                           EndingCase{"PlainQuit", Ending::kQuit, true},
                                           EndingCase{"PlainHangUp", Ending::kHangUp, true},
                                           EndingCase{"PlainTerminate", Ending::kTerminate, true},
                                           EndingCase{"PlainCrash", Ending::kCrash, true}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---------------------------------------------------------------------------
TEST(PlainConsole, LineEditedWithBackspaceThenOneKeyWithoutEcho) {
    PtySession s({probe(), "plain"});
    ASSERT_TRUE(s.wait_for_text("name? "));
    // DEL removes the x, so "abx", DEL, "c" leaves abc. The literal is split because c is a hex
    // digit and would otherwise become part of the escape.
    s.send(
        "abx\x7f"
        "c\r");
    ASSERT_TRUE(s.wait_for_text("got [abc]")) << s.screen().text();
    ASSERT_TRUE(s.wait_for_text("key? "));
    s.send("z");
    ASSERT_TRUE(s.wait_for_text("key 7a")) << s.screen().text();
    // The two texts must touch; an echoed key would show as "key? zkey 7a".
    EXPECT_TRUE(s.screen().contains("key? key 7a")) << "the key is not echoed";
    ASSERT_TRUE(s.wait_exit());
}

TEST(PlainConsole, FullScreenRefusesWithoutATerminal) {
    // Only the input is taken away; output still goes to the pseudo-terminal, where the message
    // and the status can be read. The probe returns 2 when the full screen cannot start.
    PtySession s({"/bin/sh", "-c", probe() + " </dev/null; echo exit=$?"});
    ASSERT_TRUE(s.wait_for_text("exit=2")) << s.screen().text();
    EXPECT_TRUE(s.screen().contains("needs a terminal"));
}

}  // namespace
