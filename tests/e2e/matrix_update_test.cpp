// The update service's key 4 in every terminal type its users have and at
// the sizes that matter: the update menu and the Update Selection screen
// row by row (nothing stray anywhere else, also outside 80 x 25 on a larger
// terminal), white on blue where the terminal has colours, the file sent.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>

#include "tests/e2e/scratch_bbs.h"
#include "tests/support/expected_screens.h"

namespace {

using e2e::kPatience;
using e2e::PtySession;
using e2e::ScratchBbs;

struct Terminal {
    const char* term;
    int cols, rows;
};

// For readable test names in CTest.
void PrintTo(const Terminal& t, std::ostream* os) {
    *os << t.term << " " << t.cols << "x" << t.rows;
}

const Terminal kTerminals[] = {
    {"xterm-256color", 80, 25},  {"xterm", 80, 25},  {"screen-256color", 80, 25},
    {"tmux-256color", 80, 25},   {"linux", 80, 25},  {"vt100", 80, 25},
    {"xterm-256color", 132, 43}, {"vt100", 132, 43},
};

std::string trimmed(const e2e::VtScreen& s, int y) {
    std::string row = s.row_text(y);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// A line as `center` writes it, trailing blanks cut.
std::string centred(const std::string& text) {
    const std::string row = std::string((78 - text.size()) / 2, ' ') + text;
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The rows of a screen that are not blank; every other row, and everything
// outside the 80 x 25 screen, must be.
using Rows = expected_screens::Rows;

void expect_screen(const PtySession& s, const Terminal& t, const Rows& rows) {
    const e2e::VtScreen& vt = s.screen();
    for (int y = 0; y < t.rows; ++y) {
        const auto it = rows.find(y);
        EXPECT_EQ(trimmed(vt, y), it == rows.end() ? "" : it->second)
            << t.term << " row " << y << " " << expected_screens::kWhere;
    }
    if (std::string(t.term) == "vt100") return;  // no colours there
    EXPECT_EQ(vt.cell(29, 0).pc_fore(), 15) << t.term;
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 24}, {40, 12}})
        EXPECT_EQ(vt.cell(x, y).back, 1) << t.term;
    if (t.cols > 80) {
        EXPECT_EQ(vt.cell(100, 10).back, -1) << t.term << ": blue beyond column 80";
    }
    if (t.rows > 25) {
        EXPECT_EQ(vt.cell(10, 30).back, -1) << t.term << ": blue below row 25";
    }
}

class UpdateKey4 : public ::testing::TestWithParam<Terminal> {};

TEST_P(UpdateKey4, MenuPromptsAndPacket) {
    const Terminal t = GetParam();
    ScratchBbs bbs;
    bbs.configure();
    bbs.put("NET/TEST.ZIP", std::string(1000, 'z'));
    e2e::PtyOptions options;
    options.cwd = bbs.dir().string();
    options.term = t.term;
    options.cols = t.cols;
    options.rows = t.rows;
    PtySession s({QV30_BINARY}, options);
    e2e::title_to_main_menu(s);
    if (HasFatalFailure()) return;

    s.send("u");
    ASSERT_TRUE(s.wait_for_text("[Command]>", kPatience) &&
                s.wait_for_text("Update  Sub-System", kPatience));
    s.settle();
    expect_screen(s, t, expected_screens::kUpdateMenu);
    EXPECT_EQ(s.screen().cursor_y(), 14);
    EXPECT_EQ(s.screen().cursor_x(), 11);

    s.send("4");
    const std::string name_prompt = "Please Enter Filename and Extention (EX: TEST.ZIP) :";
    ASSERT_TRUE(s.wait_for_text(name_prompt, kPatience)) << s.screen().text();
    s.send("TEST.ZIP");
    ASSERT_TRUE(s.wait_for_text(name_prompt + " TEST.ZIP", kPatience)) << s.screen().text();
    s.settle();
    Rows with_prompt = expected_screens::kUpdateMenu;
    with_prompt[15] = name_prompt + " TEST.ZIP";
    expect_screen(s, t, with_prompt);

    s.send("\r");
    const std::string node_prompt = "Enter Node Number to Update, 0 for Multiple Nodes :";
    ASSERT_TRUE(s.wait_for_text(node_prompt, kPatience)) << s.screen().text();
    s.send("5");
    ASSERT_TRUE(s.wait_for_text(node_prompt + " 5", kPatience));
    s.settle();
    expect_screen(s, t,
                  {{0, centred("Quorvan  Version 3.0")},
                   {1, centred("Update Selection")},
                   {7, node_prompt + " 5"}});

    s.send("\r");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System", kPatience));
    s.settle();
    expect_screen(s, t, expected_screens::kUpdateMenu);
    const std::string packet = bbs.get("NET/PQV30.NET");
    ASSERT_EQ(packet.size(), 24u + 1000);
    EXPECT_EQ(packet[0], 5);

    s.send("q");
    ASSERT_TRUE(s.wait_for_text("Main Menu", kPatience));
    e2e::quit_from_main_menu(s);
}

INSTANTIATE_TEST_SUITE_P(, UpdateKey4, ::testing::ValuesIn(kTerminals), [](const auto& test_info) {
    return e2e::test_name_of(std::string(test_info.param.term) + "_" +
                             std::to_string(test_info.param.cols) + "x" +
                             std::to_string(test_info.param.rows));
});

}  // namespace
