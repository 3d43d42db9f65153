// The real qv30 on the demo BBS in the terminals its users have: the first
// run, the title, the main menu, editor movement and F1-F4 (also as Alt-1 ...
// Alt-4), the exit screen; per terminal type, and at the sizes that matter
// (too small, 24, 23 and 20 rows against 25, exact, larger, resized in the
// middle of the main menu).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "terminal/terminfo.h"
#include "tests/support/pty_harness.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyOptions;
using e2e::PtySession;
using std::chrono::milliseconds;

// A fresh demo BBS in a temporary directory, removed afterwards.
class DemoBbs {
  public:
    DemoBbs() {
        EXPECT_EQ(test_support::run_program({QV30_MAKE_DEMO, dir().string()}).exit_code, 0);
    }
    fs::path dir() const { return root_.at("bbs"); }
    std::string read(const std::string& relative) const { return root_.read("bbs/" + relative); }

  private:
    test_support::ScratchDir root_{"matrix"};
};

PtyOptions in(const DemoBbs& bbs, const std::string& term, int cols = 80, int rows = 25) {
    PtyOptions o;
    o.cwd = bbs.dir().string();
    o.term = term;
    o.cols = cols;
    o.rows = rows;
    return o;
}

bool has_colours(const std::string& term) {
    return term != "vt100";
}

std::string trimmed_row(const e2e::VtScreen& s, int y) {
    std::string row = s.row_text(y);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The first-run dialogue on the plain console, up to the full screen.
void first_run(PtySession& s) {
    ASSERT_TRUE(s.wait_for_text("Configure for this network [Y/N]?")) << s.screen().text();
    s.send("y");
    ASSERT_TRUE(s.wait_for_text("Enter your group number")) << s.screen().text();
    s.send("1\r");
    ASSERT_TRUE(s.wait_for_text("Enter your minor type")) << s.screen().text();
    s.send("0\r");
    ASSERT_TRUE(s.wait_for_text("Press Any Key")) << s.screen().text();
    s.send("x");
}

// The first-run dialogue, then the title screen.
void first_run_to_main_menu(PtySession& s) {
    first_run(s);
    ASSERT_TRUE(s.wait_for_text("Press a key to continue.")) << s.screen().text();
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Main Menu")) << s.screen().text();
}

void expect_main_menu(const PtySession& s, const std::string& term) {
    const auto& vt = s.screen();
    EXPECT_EQ(trimmed_row(vt, 0), std::string(29, ' ') + "Quorvan Version 3.0") << term;
    EXPECT_EQ(trimmed_row(vt, 18), "[Command]>") << term;
    EXPECT_EQ(vt.cursor_x(), 11) << term;
    EXPECT_EQ(vt.cursor_y(), 18) << term;
    if (has_colours(term)) {
        EXPECT_EQ(vt.cell(29, 0).pc_fore(), 15) << term;
        EXPECT_EQ(vt.cell(29, 0).back, 1) << term;
        EXPECT_EQ(vt.cell(79, 24).back, 1) << term;
    }
}

void quit_to_exit_screen(PtySession& s) {
    s.send("q");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(trimmed_row(s.screen(), 0), std::string(29, ' ') + "Quorvan  Version 3.0");
    EXPECT_EQ(s.screen().cursor_y(), 3);
    EXPECT_EQ(s.screen().cursor_x(), 0);
}

struct FunctionKeys {
    const char* name;
    std::string f[4];
};

// F1-F4 as the terminal's own function keys and as Alt-1 ... Alt-4.
std::vector<FunctionKeys> function_keys(const std::string& term) {
    terminal::terminfo::load(term.c_str(), -1);
    FunctionKeys own{"terminfo kf1-kf4", {}};
    for (int i = 0; i < 4; ++i)
        own.f[i] = terminal::terminfo::string_cap(("kf" + std::to_string(i + 1)).c_str());
    return {own,
            {"Alt-1 ... Alt-4",
             {"\x1b"
              "1",
              "\x1b"
              "2",
              "\x1b"
              "3",
              "\x1b"
              "4"}}};
}

class Matrix : public ::testing::TestWithParam<std::string> {};

TEST_P(Matrix, FirstRunMenuEditorAndExit) {
    const std::string term = GetParam();
    DemoBbs bbs;
    PtySession s({QV30_BINARY}, in(bbs, term));
    first_run_to_main_menu(s);
    s.settle();
    expect_main_menu(s, term);

    s.send("e");
    ASSERT_TRUE(s.wait_for_text("Editor  Sub-System")) << s.screen().text();
    s.send("1");
    const std::string list = bbs.read("NET1/BBSLIST.NET");
    const std::string first_line = list.substr(0, list.find('\r'));
    ASSERT_TRUE(s.wait_for_text(first_line)) << s.screen().text();
    s.settle();
    const std::string row1 = trimmed_row(s.screen(), 1);

    // Movement keys, in normal and application form.
    for (const std::string& down : {std::string("\x1b[B"), std::string("\x1bOB")}) {
        s.send(down);
        s.settle(milliseconds(100));
    }
    s.send("\x1b[C");
    ASSERT_TRUE(s.wait_until([&] {
        return s.screen().cursor_y() == 2 && s.screen().cursor_x() == 1;
    })) << term
        << " cursor at " << s.screen().cursor_x() << "," << s.screen().cursor_y();
    s.send("\x1b[A\x1b[A\x1b[D");
    ASSERT_TRUE(s.wait_until([&] {
        return s.screen().cursor_y() == 0 && s.screen().cursor_x() == 0;
    })) << term;
    EXPECT_EQ(trimmed_row(s.screen(), 1), row1) << term << ": no stray bytes on the screen";

    for (const FunctionKeys& keys : function_keys(term)) {
        SCOPED_TRACE(term + " " + keys.name);
        if (keys.f[0].empty()) continue;
        // F1 saves what was typed.
        s.send("Z");
        ASSERT_TRUE(s.wait_until([&] { return s.screen().row_text(0).starts_with("Z"); }));
        s.send(keys.f[0]);
        ASSERT_TRUE(s.wait_until([&] { return bbs.read("NET1/BBSLIST.NET").starts_with("Z"); }));
        s.send("\x7f");  // Backspace takes the Z away again
        ASSERT_TRUE(s.wait_until([&] { return !s.screen().row_text(0).starts_with("Z"); }));
        s.send(keys.f[0]);
        ASSERT_TRUE(s.wait_until([&] { return bbs.read("NET1/BBSLIST.NET") == list; }));
        // F2 asks for a file; an empty answer keeps the text.
        s.send(keys.f[1]);
        ASSERT_TRUE(s.wait_until([&] {
            return s.screen().row_text(24).starts_with("Enter Filename: ");
        })) << s.screen().row_text(24);
        s.send("\r");
        ASSERT_TRUE(s.wait_until([&] { return s.screen().row_text(24).starts_with("F1"); }));
        // F3 and F4 ask for the search string.
        for (int f : {2, 3}) {
            s.send(keys.f[f]);
            ASSERT_TRUE(s.wait_until([&] {
                return s.screen().row_text(24).starts_with("Search String: ");
            })) << "F"
                << f + 1 << ": " << s.screen().row_text(24);
            s.send("\r");
            if (f == 3) s.send("\r");  // F4 also asks for the replacement
            s.settle(milliseconds(100));
        }
        // The empty F2 answer emptied the name: the next F1 asks for one.
        s.send(keys.f[1]);
        ASSERT_TRUE(
            s.wait_until([&] { return s.screen().row_text(24).starts_with("Enter Filename: "); }));
        s.send("NET1\\BBSLIST.NET\r");
        s.settle(milliseconds(100));
    }
    s.send("\x1a");  // Ctrl-Z leaves the editor
    ASSERT_TRUE(s.wait_for_text("Editor  Sub-System")) << s.screen().text();
    s.send("q");
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    quit_to_exit_screen(s);
    EXPECT_EQ(bbs.read("NET1/BBSLIST.NET"), list);
}

// ---------------------------------------------------------------------------
// 80 x 24, 80 x 23 and 80 x 20 against 80 x 25: the same keys in both, and
// every screen of the shorter run is consecutive rows of the 25-row one that
// hold its cursor's row. On 24 rows: rows 0-23, or rows 1-24 while row 24
// matters (the cursor is on it, or text was written there since the last
// key and the cursor's row is not row 0).

struct ViewStep {
    const char* what;
    std::string keys;
    std::string shows;  // the 25-row screen shows this once the keys are done
    int cursor_y;       // ... with its cursor on this row (-1: any)
    int top;            // the 25-row screen's row on the 24-row screen's top
};

// The 25-row screen's row expected on the top of a screen of `rows` rows:
// the one the step names on 24 rows; on fewer, the last rows while the
// cursor is on row 24, else any that holds the cursor's row (-1).
int expected_top(const ViewStep& step, int rows) {
    if (rows == 24) return step.top;
    return step.cursor_y == 24 ? 25 - rows : -1;
}

// Alt-1 ... Alt-4 stand for F1 ... F4 on every terminal type.
std::string alt(char digit) {
    return std::string("\x1b") + digit;
}

std::string numbered_answers(int from, int to) {
    std::string keys;
    for (int n = from; n <= to; ++n) keys += std::to_string(n) + "\r";
    return keys;
}

// Every journey: title, menus, the editor with its help line, F1-F4
// prompts and a failed save's message, the update service with its node
// prompts scrolling the screen, and back.
std::vector<ViewStep> view_journey() {
    return {
        {"title", "", "Press a key to continue.", 18, 0},
        {"main menu", "x", "[Command]>", 18, 0},
        {"list-editor menu", "e", "Editor  Sub-System", -1, 0},
        {"editor with its help line", "1", "F1: Save", 0, 0},
        {"a key moves the view back", "\x1b[B", "F1: Save", 1, 0},
        {"F2 prompt", alt('2'), "Enter Filename: ", 24, 1},
        // The help line written again is no news: the view keeps to row 0.
        {"a file that cannot be loaded: the window stays", "NOSUCH\\LIST.TXT\r", "F1: Save", 1, 0},
        {"F1 fails", alt('1'), "Not saved: cannot create the file", 1, 1},
        {"the message with the cursor's row", "\x1b[B" + alt('1'), "Not saved", 2, 1},
        // Row 24's message stays in view until row 24 is written again, and
        // one the cursor's row keeps out comes back at the next move.
        {"a key after the message keeps it", "\x1b[B", "Not saved", 3, 1},
        {"back to row 0", "\x1b[A\x1b[A\x1b[A", "Not saved", 0, 0},
        {"the message back at the first move", "\x1b[B", "Not saved", 1, 1},
        {"row 0 again", "\x1b[A", "Not saved", 0, 0},
        {"F3 prompt", alt('3'), "Search String: ", 24, 1},
        {"found", "Lights\r", "F1: Save", 0, 0},
        {"F4 prompts", alt('4'), "Enter String to Replace: ", 24, 1},
        {"replacement", "Lights\r", "Enter Replacement: ", 24, 1},
        {"replaced", "Lamps\r", "Harbour Lamps", 0, 0},
        {"leave the editor", "\x1a", "Editor  Sub-System", -1, 0},
        {"main menu again", "q", "Main Menu", 18, 0},
        {"update menu", "u", "Update  Sub-System", -1, 0},
        {"full update packed", "1", "Compression Complete.", -1, 0},
        {"node prompt", "x", "Enter Node Number to Update", 7, 0},
        {"count prompt", "0\r", "Number of Nodes to Update", 8, 0},
        {"first node", "30\r", "Enter Node 1 of 30 :", 9, 0},
        {"prompt reaches row 24", numbered_answers(1, 15), "Enter Node 16 of 30 :", 24, 1},
        {"prompts scroll", numbered_answers(16, 25), "Enter Node 26 of 30 :", 24, 1},
        // The demo's BBSLIST.NET lists nodes 1 to 3, and 1 is this system.
        {"unknown nodes asked about", numbered_answers(26, 30), "Send anyway [Y/N]? ", 24, 1},
        {"packet written", "y", "Update  Sub-System", -1, 0},
        {"main menu at last", "q", "Main Menu", 18, 0},
    };
}

// Why the shorter screen is not the given view of the 25-row one; "" when it is.
std::string view_difference(const e2e::VtScreen& small, const e2e::VtScreen& full, int top,
                            bool colours) {
    for (int y = 0; y < small.rows(); ++y) {
        if (small.row_text(y) != full.row_text(y + top))
            return "row " + std::to_string(y) + " is \"" + trimmed_row(small, y) + "\", not row " +
                   std::to_string(y + top) + " \"" + trimmed_row(full, y + top) + "\"";
        for (int x = 0; colours && x < small.cols(); ++x) {
            const e2e::VtCell a = small.cell(x, y), b = full.cell(x, y + top);
            if (a.back != b.back || (!a.utf8.empty() && a.pc_fore() != b.pc_fore()))
                return "colours differ at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    const int cursor_y = full.cursor_y() - top;
    if (small.cursor_x() != full.cursor_x() || small.cursor_y() != cursor_y)
        return "cursor at " + std::to_string(small.cursor_x()) + "," +
               std::to_string(small.cursor_y()) + ", not " + std::to_string(full.cursor_x()) + "," +
               std::to_string(cursor_y);
    return "";
}

// Waits until the shorter session shows consecutive rows of the 25-row one
// that hold its cursor's row, from screen row `expected_top` when that is not
// -1; why it does not once the wait is over, "" when it does. Where the
// shorter screen shows the cursor says which rows it shows.
std::string wait_for_view(PtySession& full, PtySession& small, int expected_top, bool colours) {
    std::string why;
    const int rows = small.screen().rows();
    const bool same = small.wait_until([&] {
        full.pump();
        const int top = full.screen().cursor_y() - small.screen().cursor_y();
        if (top < 0 || top > 25 - rows || (expected_top >= 0 && top != expected_top)) {
            why = "top row " + std::to_string(top) + ", expected " + std::to_string(expected_top);
            return false;
        }
        why = view_difference(small.screen(), full.screen(), top, colours);
        return why.empty();
    });
    if (same) return "";
    return why + "\n" + std::to_string(rows) + " rows:\n" + small.screen().text() + "\n25 rows:\n" +
           full.screen().text();
}

TEST_P(Matrix, ShorterWindowsShowTheCursorsRowsOfTheTwentyFiveRowScreen) {
    const std::string term = GetParam();
    for (const int rows : {24, 23, 20}) {
        DemoBbs full_bbs, small_bbs;  // one run per BBS directory
        PtySession full({QV30_BINARY}, in(full_bbs, term, 80, 25));
        PtySession small({QV30_BINARY}, in(small_bbs, term, 80, rows));
        first_run(full);
        first_run(small);
        for (const ViewStep& step : view_journey()) {
            SCOPED_TRACE(term + " on " + std::to_string(rows) + " rows: " + step.what);
            full.send(step.keys);
            small.send(step.keys);
            ASSERT_TRUE(full.wait_until([&] {
                return full.screen().contains(step.shows) &&
                       (step.cursor_y < 0 || full.screen().cursor_y() == step.cursor_y);
            })) << full.screen().text();
            const std::string why =
                wait_for_view(full, small, expected_top(step, rows), has_colours(term));
            ASSERT_EQ(why, "");
        }
        for (PtySession* s : {&full, &small}) quit_to_exit_screen(*s);
        EXPECT_EQ(view_difference(small.screen(), full.screen(), 0, has_colours(term)), "");
    }
}

std::string times(int n, const std::string& keys) {
    std::string out;
    for (int i = 0; i < n; ++i) out += keys;
    return out;
}

// The editor on a list longer than the window: after every key the shorter
// window shows the cursor's row, and what is typed lands where it showed the
// cursor.
TEST(MatrixSizes, EditorKeysOnALongListKeepTheCursorsRowInView) {
    std::string list;
    for (int n = 0; n < 60; ++n) list += "line " + std::to_string(n) + " of the long list\r\n";
    const struct {
        const char* what;
        std::string keys;
        int top;  // on every size; -1: any that holds the cursor's row
    } steps[] = {
        {"open: rows 0 on", "1", 0},
        {"End", "\x1b[F", -1},
        {"Home", "\x1b[H", 0},
        {"PgDn", "\x1b[6~", 0},
        {"typed after PgDn", "Q", 0},
        {"PgUp", "\x1b[5~", 0},
        {"down to the last text row", times(23, "\x1b[B"), -1},
        {"typed on the last text row", "W", -1},
        {"line join", "\x1b[H\x7f", -1},
        // The help line a join writes again does not move the view.
        {"a join inside the window", times(10, "\x1b[B") + "\x7f", 0},
        {"typed after the join", "J", 0},
        {"Down scrolls the text", "\x1b[B\x1b[B\x1b[B", -1},
        {"typed after the scroll", "E", -1},
        {"F3 prompt", "\x1bOR", -1},
        {"found", "line 50 \r", -1},
        {"typed at the match", "R", -1},
        {"F4 prompts", "\x1bOSline 51 \r", -1},
        {"replaced", "LINE 51 \r", -1},
        {"F2 prompt, an empty answer", "\x1bOQ\r", -1},
        {"F1 prompt", "\x1bOP", -1},
        {"saved", "NET1\\BBSLIST.NET\r", -1},
    };
    for (const int rows : {24, 23, 20}) {
        DemoBbs full_bbs, small_bbs;
        for (const DemoBbs* bbs : {&full_bbs, &small_bbs})
            std::ofstream(bbs->dir() / "NET1" / "BBSLIST.NET", std::ios::binary) << list;
        PtySession full({QV30_BINARY}, in(full_bbs, "xterm-256color", 80, 25));
        PtySession small({QV30_BINARY}, in(small_bbs, "xterm-256color", 80, rows));
        for (PtySession* s : {&full, &small}) {
            first_run_to_main_menu(*s);
            s->send("e");
            ASSERT_TRUE(s->wait_for_text("Editor  Sub-System"));
        }
        for (const auto& step : steps) {
            SCOPED_TRACE(std::to_string(rows) + " rows: " + step.what);
            const bool typed = step.keys.size() == 1 && std::isupper(step.keys[0]) != 0;
            const int x = small.screen().cursor_x(), y = small.screen().cursor_y();
            const std::string shown = small.screen().row_text(y);
            const int full_y = full.screen().cursor_y();
            for (PtySession* s : {&full, &small}) {
                s->send(step.keys);
                s->settle(milliseconds(60));
            }
            ASSERT_EQ(wait_for_view(full, small, step.top, true), "");
            if (typed) {
                // The row shown with the cursor got the character.
                std::string expected = shown;
                expected.insert(static_cast<size_t>(x), 1, step.keys[0]);
                EXPECT_EQ(full.screen().row_text(full_y), expected.substr(0, 80));
            }
        }
        for (PtySession* s : {&full, &small}) {
            s->send("\x1a");
            ASSERT_TRUE(s->wait_for_text("Editor  Sub-System"));
            s->send("q");
            ASSERT_TRUE(s->wait_for_text("Main Menu"));
            quit_to_exit_screen(*s);
        }
        EXPECT_EQ(full_bbs.read("NET1/BBSLIST.NET"), small_bbs.read("NET1/BBSLIST.NET"));
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Matrix, ::testing::ValuesIn(e2e::kTerminalTypes),
                         [](const auto& test_info) { return e2e::test_name_of(test_info.param); });

TEST(MatrixSizes, ResizedFrom80x19To80x25InTheMainMenu) {
    DemoBbs bbs;
    PtySession s({QV30_BINARY}, in(bbs, "xterm-256color", 80, 19));
    first_run(s);
    ASSERT_TRUE(s.wait_for_text("at least 80 x 20")) << s.screen().text();
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_for_text("Press a key to continue."));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.resize(80, 19);
    ASSERT_TRUE(s.wait_for_text("at least 80 x 20"));
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.settle();
    expect_main_menu(s, "xterm-256color");
    quit_to_exit_screen(s);
}

// A window that cannot grow: Ctrl-C or Ctrl-\ at the notice ends qv30 as a
// hang-up does, the terminal's own modes back.
TEST(MatrixSizes, CtrlCAtTheSizeNoticeEndsTheRun) {
    for (const char* key : {"\x03", "\x1c"}) {
        DemoBbs bbs;
        PtySession s({QV30_BINARY}, in(bbs, "xterm-256color", 60, 24));
        const termios before = s.modes();
        first_run(s);
        ASSERT_TRUE(s.wait_for_text("Ctrl-C ends qv30.")) << s.screen().text();
        s.send("x");  // other keys are still dropped
        s.settle();
        s.send(key);
        const auto status = s.wait_exit();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << *status;
        const termios after = s.modes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
    }
}

TEST(MatrixSizes, LargerTerminalShowsTheMenuAtTopLeft) {
    DemoBbs bbs;
    PtySession s({QV30_BINARY}, in(bbs, "xterm-256color", 132, 43));
    first_run_to_main_menu(s);
    s.settle();
    expect_main_menu(s, "xterm-256color");
    EXPECT_EQ(s.screen().cell(100, 10).back, -1);
    EXPECT_EQ(s.screen().cell(10, 30).back, -1);
    quit_to_exit_screen(s);
}

}  // namespace
