/*
 * Checks the title screen, main menu and exit screen by running them against a console held in
 * memory, with the operator's keys scripted beforehand. The shell calls run to their end inside
 * the test, so keys are queued first and the recorded frames are examined afterwards. A frame is
 * stored at each key wait, before the key is taken, which makes the number of frames the number of
 * times the program stopped for input. When the script is empty a wait throws KeysExhausted, and
 * tests that never quit the menu use that as their way out.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "bbs/records.h"
#include "console/memory_backend.h"
#include "console/services.h"
#include "tests/support/expected_screens.h"
#include "tests/support/run_record.h"
#include "tests/support/scratch_bbs.h"
#include "ui/screen_text.h"

namespace {

using con::screen;

// Keeps the screen as it stood at each key wait, so a test sees every
// frame the operator would have seen.
class FrameRecorder : public con::ScopedMemoryConsole {
  public:
    struct Frame {
        std::string text;
        int cursor_x, cursor_y;
        bool all_white_on_blue;
    };
    // The hook captures `this`, so the recorder has to stay where it was built while the hook is
    // in use.
    FrameRecorder() {
        before_key = [this](const con::Screen& s) {
            bool white_on_blue = true;
            // 0x1f is background 1 (blue) with foreground 15 (white); a single cell of another
            // attribute makes the whole frame count as false.
            for (const con::Cell& c : s.cells) white_on_blue = white_on_blue && c.attr == 0x1f;
            frames.push_back({s.text(), s.cursor_x, s.cursor_y, white_on_blue});
        };
    }
    std::vector<Frame> frames;
};

class ShellScreens : public ::testing::Test {
  protected:
    // The screen rows as text, each with its trailing blanks cut.
    static std::string screen_of(const std::vector<std::pair<int, std::string>>& rows) {
        // Rows that are not named stay empty but still get their newline, so text that strays onto
        // another row fails the comparison. Row numbers must be below con::kRows.
        std::vector<std::string> lines(con::kRows);
        for (const auto& [row, text] : rows) lines[static_cast<size_t>(row)] = text;
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
        return out;
    }
    // Centres on 78 columns, rounding down: a text of 75 gets (78 - 75) / 2 = 1 blank. The size is
    // unsigned, so the text may not be longer than 78.
    static std::string centred(const std::string& text) {
        return std::string((78 - text.size()) / 2, ' ') + text;
    }

    // Members are destroyed in reverse order, so the scratch BBS outlives the console recorder.
    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    FrameRecorder keys;
    bbs::RunRecord run = test_support::run_record();
    editor::EditorState ed;
};

const std::string kMainMenu = expected_screens::screen_text(expected_screens::kMainMenu);

TEST_F(ShellScreens, TitleScreenShowsTheIdentificationLine) {
    const struct {
        std::string board, network;
        uint16_t sysnum;
        std::string line;
    } cases[] = {
        {"Demo Board", "AlphaNet", 1, "Demo Board  AlphaNet  @1"},
        {"", "", 0, "    @0"},  // a QV30.CFG of zeros: padded by 36 blanks
        {std::string(50, 'B'), std::string(15, 'N'), 65535,
         std::string(50, 'B') + "  " + std::string(15, 'N') + "  @65535"},  // 75: one blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The recorder is shared by all cases of the loop; without this the count of one frame
        // below would fail from the second case on.
        keys.frames.clear();
        bbs::quorvan_config_rec cfg{};
        bbs::set_field_text(cfg.boardname, c.board);
        bbs::set_field_text(cfg.name, c.network);
        cfg.sysnum = c.sysnum;
        keys.type("x");
        shell::title_screen(test_support::run_record(cfg));

        ASSERT_EQ(keys.frames.size(), 1u);
        const auto& frame = keys.frames[0];
        // The whole screen is compared. The first case's line is 24 long and so starts at column
        // 27.
        EXPECT_EQ(frame.text, screen_of({{0, std::string(29, ' ') + "Quorvan Version 3.0"},
                                         {3, centred(c.line)},
                                         {17, centred("[ZQJ] Press a key to continue. [ZQJ]")}}));
        EXPECT_TRUE(frame.all_white_on_blue);
        EXPECT_EQ(frame.cursor_x, 0);
        EXPECT_EQ(frame.cursor_y, 18);
    }
}

// An extended key arrives as two reads, 0 and then the scan code. The title screen takes only the
// 0, and the menu finds the scan code pending and quits on it without a wait of its own, hence one
// frame for both screens.
TEST_F(ShellScreens, ExtendedKeyAtTheTitleLeavesItsScanCodeForTheMenu) {
    keys.extended_key(con::scan::kPgDn);
    shell::title_screen(run);
    shell::main_menu(run, ed);  // PgDn's 81 is 'Q'
    EXPECT_EQ(keys.frames.size(), 1u);
    EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(ShellScreens, MainMenuLayout) {
    // With no key queued the menu draws, has its frame recorded and then throws at its first wait.
    EXPECT_THROW(shell::main_menu(run, ed), con::KeysExhausted);
    ASSERT_EQ(keys.frames.size(), 1u);
    EXPECT_EQ(keys.frames[0].text, kMainMenu) << expected_screens::kWhere;
    EXPECT_TRUE(keys.frames[0].all_white_on_blue);
    EXPECT_EQ(keys.frames[0].cursor_x, 11);
    EXPECT_EQ(keys.frames[0].cursor_y, 18);
}

TEST_F(ShellScreens, KeysWithoutActionRedrawTheMenu) {
    // A digit, Esc, Enter, an extended key (0, then ';'), a Ctrl key.
    keys.type("5\x1b\r");
    keys.extended_key(con::scan::kF1);
    keys.type("\x03");
    EXPECT_THROW(shell::main_menu(run, ed), con::KeysExhausted);
    // Five key presses give five frames, since the extended key counts as one wait, and the sixth
    // comes from the wait that throws.
    ASSERT_EQ(keys.frames.size(), 6u);  // the last wait finds the script empty
    for (const auto& frame : keys.frames) {
        EXPECT_EQ(frame.text, kMainMenu) << expected_screens::kWhere;
        EXPECT_EQ(frame.cursor_x, 11);
        EXPECT_EQ(frame.cursor_y, 18);
    }
}

TEST_F(ShellScreens, QuitKeysLeaveAtOnce) {
    const con::KeyWord quits[] = {con::ascii('Q'), con::ascii('q'),
                                  con::extended(con::scan::kPgDn)};
    for (const con::KeyWord k : quits) {
        SCOPED_TRACE(k);
        keys.frames.clear();
        keys.key(k);
        // That the call returns at all shows the key quit the menu: an ignored key would lead to
        // another wait and to KeysExhausted.
        shell::main_menu(run, ed);
        EXPECT_EQ(keys.frames.size(), 1u);
        EXPECT_EQ(keys.keys_left(), 0u);
    }
}

TEST_F(ShellScreens, SubMenusReturnToARedrawnMainMenu) {
    run = test_support::run_record_in("NET1\\");
    for (const char* key : {"E", "e", "U", "u"}) {
        SCOPED_TRACE(key);
        keys.frames.clear();
        keys.type(key);
        keys.type("q");  // leaves the sub-menu
        keys.type("q");  // leaves the main menu
        shell::main_menu(run, ed);
        // One wait each for the main menu, the sub-menu and the main menu drawn again.
        ASSERT_EQ(keys.frames.size(), 3u);
        EXPECT_EQ(keys.frames[0].text, kMainMenu) << expected_screens::kWhere;
        EXPECT_NE(keys.frames[1].text, kMainMenu);
        EXPECT_NE(keys.frames[1].text.find("Sub-System"), std::string::npos);
        EXPECT_EQ(keys.frames[2].text, kMainMenu) << expected_screens::kWhere;
    }
}

TEST_F(ShellScreens, ExitScreenLeavesOnlyTheTitleAndTheCursorAtRowThree) {
    ui::color_screen(15, 1);
    con::cprintf("menu text");
    ui::reset_screen();
    shell::logout();
    // This line has two blanks before "Version" where the title screen has one.
    EXPECT_EQ(screen().text(), screen_of({{0, std::string(29, ' ') + "Quorvan  Version 3.0"}}));
    // ASSERT stops at the first wrong cell instead of reporting every one on the screen.
    for (const con::Cell& c : screen().cells) ASSERT_EQ(c.attr, 0x07);
    EXPECT_EQ(screen().attr, 0x07);
    EXPECT_EQ(screen().cursor_x, 0);
    EXPECT_EQ(screen().cursor_y, 3);
}

}  // namespace
