// The real qv30 on the demo BBS in the terminals its users have: the first
// run, the title, the main menu, editor movement and F1-F4 (also as Alt-1 ...
// Alt-4), the exit screen; per terminal type, and at the sizes that matter
// (too small, exact, larger, resized in the middle of the main menu).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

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
    con::terminfo::load(term.c_str(), -1);
    FunctionKeys own{"terminfo kf1-kf4", {}};
    for (int i = 0; i < 4; ++i)
        own.f[i] = con::terminfo::string_cap(("kf" + std::to_string(i + 1)).c_str());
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

INSTANTIATE_TEST_SUITE_P(Terminals, Matrix, ::testing::ValuesIn(e2e::kTerminalTypes),
                         [](const auto& test_info) { return e2e::test_name_of(test_info.param); });

TEST(MatrixSizes, ResizedFrom80x23To80x25InTheMainMenu) {
    DemoBbs bbs;
    PtySession s({QV30_BINARY}, in(bbs, "xterm-256color", 80, 23));
    first_run(s);
    ASSERT_TRUE(s.wait_for_text("at least 80 x 24")) << s.screen().text();
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_for_text("Press a key to continue."));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.resize(80, 23);
    ASSERT_TRUE(s.wait_for_text("at least 80 x 24"));
    s.resize(80, 25);
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.settle();
    expect_main_menu(s, "xterm-256color");
    quit_to_exit_screen(s);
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
