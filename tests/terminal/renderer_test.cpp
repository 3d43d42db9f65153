// The renderer's bytes, checked in memory: fed to a real terminal emulator
// (libvterm) they must show exactly the screen model, and the common
// frames must stay within their byte budgets.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "terminal/cp437.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminfo.h"
#include "terminal/view.h"
#include "tests/support/pty_harness.h"

namespace {

using con::Cell;
using con::kCols;
using con::kRows;
using con::make_attr;
using con::Screen;

constexpr uint8_t kWhiteOnBlue = make_attr(15, 1);
constexpr uint8_t kGreyOnBlack = make_attr(7, 0);

void put_text(Screen& s, int x, int y, std::string_view text, uint8_t attr) {
    for (char c : text) s.at(x++, y) = Cell{static_cast<uint8_t>(c), attr};
}

void put_centred(Screen& s, int y, std::string_view text) {
    put_text(s, static_cast<int>(78 - text.size()) / 2, y, text, kWhiteOnBlue);
}

// The main menu as the program draws it: white on blue, centred lines, the
// prompt on row 18 with the cursor behind it.
Screen main_menu() {
    Screen s;
    s.clear(kWhiteOnBlue);
    put_centred(s, 0, "Quorvan Version 3.0");
    put_centred(s, 1, "Main Menu");
    put_centred(s, 8, "[E] Editor Sub-System                        [U] Update Sub-System");
    put_centred(s, 11, "[Q] Quit to DOS");
    put_text(s, 0, 18, "[Command]> ", kWhiteOnBlue);
    s.cursor_x = 11;
    s.cursor_y = 18;
    return s;
}

// A renderer for one terminal type, its output fed to an emulator.
class Terminal {
  public:
    explicit Terminal(const std::string& term, int cols = kCols, int rows = kRows)
        : term_(term), vt_(cols, rows), renderer_(caps(term)) {
        renderer_.set_terminal_size(cols, rows);
        colours_ = terminal::terminfo::number("colors") >= 8;
    }

    // Renders one frame; returns its bytes.
    std::string frame(const Screen& s) {
        terminal::terminfo::load(term_.c_str(), -1);
        std::string out;
        renderer_.render(s, out);
        vt_.feed(out);
        return out;
    }

    // Every cell and the cursor as the model has them, on a terminal of 24
    // rows from the screen row the view starts with.
    void expect_shows(const Screen& s, const std::string& context) const {
        const int top = terminal::first_shown_row(s, vt_.rows());
        for (int y = 0; y < std::min(kRows, vt_.rows()); ++y) {
            for (int x = 0; x < kCols; ++x) {
                const Cell c = s.at(x, y + top);
                const e2e::VtCell v = vt_.cell(x, y);
                const bool blank = c.ch == ' ' || c.ch == 0;
                const std::string want = blank ? " " : std::string(terminal::cp437_utf8(c.ch));
                ASSERT_EQ(v.utf8.empty() ? " " : v.utf8, want)
                    << context << " at " << x << "," << y;
                if (!colours_) continue;
                ASSERT_EQ(v.back, con::attr_back(c.attr))
                    << context << " background at " << x << "," << y;
                if (!blank) {
                    ASSERT_EQ(v.pc_fore(), con::attr_fore(c.attr))
                        << context << " foreground at " << x << "," << y;
                }
            }
        }
        ASSERT_EQ(vt_.cursor_x(), s.cursor_x) << context;
        const int shown_rows = std::min(kRows, vt_.rows());
        ASSERT_TRUE(s.cursor_y >= top && s.cursor_y < top + shown_rows)
            << context << ": the cursor's row " << s.cursor_y << " out of view from " << top;
        ASSERT_EQ(vt_.cursor_y(), s.cursor_y - top) << context;
    }

    terminal::Renderer& renderer() { return renderer_; }
    e2e::VtScreen& vt() { return vt_; }

  private:
    static terminal::TermCaps caps(const std::string& term) {
        const terminal::TerminalProfile profile = terminal::load_terminal_profile(term.c_str(), -1);
        EXPECT_TRUE(profile.described) << term;
        return profile.caps;
    }

    std::string term_;
    e2e::VtScreen vt_;
    terminal::Renderer renderer_;
    bool colours_ = false;
};

// ---------------------------------------------------------------------------
// Random frames on every terminal type: what the emulator shows is the model.

void random_change(Screen& s, std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const uint8_t attr = static_cast<uint8_t>(pick(128));
    switch (pick(7)) {
        case 0: {  // a run of text
            const int y = pick(kRows), x = pick(kCols);
            const int n = 1 + pick(kCols - x);
            for (int i = 0; i < n; ++i)
                s.at(x + i, y) = Cell{static_cast<uint8_t>(pick(256)), attr};
            break;
        }
        case 1:  // a whole-screen clear
            if (pick(4) == 0) s.clear(attr);
            break;
        case 2: {  // a BIOS scroll, full width or not
            const int top = pick(kRows), bottom = top + pick(kRows - top);
            const bool full = pick(2) == 0;
            const int left = full ? 0 : pick(kCols),
                      right = full ? kCols - 1 : left + pick(kCols - left);
            s.scroll_window(top, left, bottom, right, pick(7) - 3, attr);
            break;
        }
        case 3: {  // a character typed into the middle of a row
            const int y = pick(kRows), x = pick(kCols - 1);
            for (int i = kCols - 1; i > x; --i) s.at(i, y) = s.at(i - 1, y);
            s.at(x, y) = Cell{static_cast<uint8_t>('a' + pick(26)), s.at(x + 1, y).attr};
            break;
        }
        case 4: {  // a character deleted from the middle of a row
            const int y = pick(kRows), x = pick(kCols - 1);
            for (int i = x; i < kCols - 1; ++i) s.at(i, y) = s.at(i + 1, y);
            s.at(kCols - 1, y) = Cell{' ', attr};
            break;
        }
        case 5: {  // blanks to the end of a row
            const int y = pick(kRows);
            for (int x = pick(kCols); x < kCols; ++x) s.at(x, y) = Cell{' ', attr};
            break;
        }
        default:
            break;
    }
    s.cursor_x = pick(kCols);
    s.cursor_y = pick(kRows);
}

class RendererOnTerminal : public ::testing::TestWithParam<std::string> {};

TEST_P(RendererOnTerminal, EmulatorShowsTheModelAfterEveryFrame) {
    for (const int rows : {kRows, 24, 23, 20}) {
        Terminal t(GetParam(), kCols, rows);
        std::mt19937 rng(2024);
        Screen s;
        for (int frame = 0; frame < 300; ++frame) {
            const int changes = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < changes; ++i) random_change(s, rng);
            // On fewer rows the view follows text written below now and then.
            s.rows_written = rng() % 3 == 0 ? 1u << (15 + rng() % 10) : 0;
            t.frame(s);
            t.expect_shows(s, GetParam() + " " + std::to_string(rows) + " rows, frame " +
                                  std::to_string(frame));
            if (::testing::Test::HasFatalFailure()) return;
            s.scroll_log.clear();  // what the console does once a frame is out
            s.scroll_overflow = false;
        }
    }
}

TEST_P(RendererOnTerminal, ScrollLogLeftUnclearedIsStillRight) {
    Terminal t(GetParam());
    std::mt19937 rng(7);
    Screen s = main_menu();
    for (int frame = 0; frame < 60; ++frame) {
        s.scroll_window(0, 0, 23, kCols - 1, 1 + static_cast<int>(rng() % 2), kGreyOnBlack);
        put_text(s, 0, 23, "line " + std::to_string(frame), kGreyOnBlack);
        t.frame(s);
        t.expect_shows(s, GetParam() + " frame " + std::to_string(frame));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererOnTerminal,
                         ::testing::Values("xterm-256color", "xterm", "screen-256color", "linux",
                                           "vt100"),
                         [](const auto& test_info) {
                             std::string name = test_info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(Renderer, LargerTerminalKeepsTheRestBlankAndUncoloured) {
    Terminal t("xterm-256color", 132, 43);
    Screen s = main_menu();
    t.frame(s);
    t.expect_shows(s, "132x43");
    s.at(78, 5) = Cell{'x', kWhiteOnBlue};                             // typed at the right edge
    for (int x = 40; x < kCols - 1; ++x) s.at(x, 8) = s.at(x + 1, 8);  // and a tail pulled left
    t.frame(s);
    t.expect_shows(s, "132x43 after edits");
    for (int y = 0; y < 43; ++y) EXPECT_EQ(t.vt().cell(100, y).back, -1) << y;
    for (int x = 0; x < 132; ++x) EXPECT_EQ(t.vt().cell(x, 30).back, -1) << x;
}

TEST(Renderer, InvalidateRepaintsOverForeignOutput) {
    Terminal t("xterm-256color");
    const Screen s = main_menu();
    t.frame(s);
    t.vt().feed("\x1b[Hgarbage\x1b[10;10Hmore");
    t.renderer().invalidate();
    t.frame(s);
    t.expect_shows(s, "after invalidate");
}

TEST(Renderer, PaddingDelaysNeverReachTheTerminal) {
    Terminal t("vt100");
    const std::string out = t.frame(main_menu());
    EXPECT_EQ(out.find("$<"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Byte budgets on xterm-256color, 80 x 25.

TEST(RendererBytes, MenuFirstPaintAndUnchangedRedraw) {
    Terminal t("xterm-256color");
    const std::string first = t.frame(main_menu());
    EXPECT_LE(first.size(), 512u) << first;
    // The menu loop clears and draws the same menu again.
    const std::string again = t.frame(main_menu());
    EXPECT_LE(again.size(), 32u);
    EXPECT_EQ(again, "");
}

TEST(RendererBytes, CursorMovesOfOneRowOrColumn) {
    Terminal t("xterm-256color");
    Screen s = main_menu();
    t.frame(s);
    const std::pair<int, int> moves[] = {{12, 18}, {11, 18}, {11, 19}, {11, 18},
                                         {0, 18},  {40, 10}, {40, 11}};
    for (const auto& [x, y] : moves) {
        s.cursor_x = x;
        s.cursor_y = y;
        const std::string out = t.frame(s);
        if (std::abs(x - 11) + std::abs(y - 18) <= 1 || (x == 40 && y == 11)) {
            EXPECT_LE(out.size(), 8u) << x << "," << y;
        }
        t.expect_shows(s, "move");
    }
}

TEST(RendererBytes, CharacterTypedMidLineShiftsTheTail) {
    Terminal t("xterm-256color");
    Screen s;
    s.clear(kGreyOnBlack);
    const std::string line =
        "BBS 1 Quorvan test board, Mos Eisley, 300/1200/2400 baud, always open";
    put_text(s, 0, 5, line, kGreyOnBlack);
    s.cursor_x = 10;
    s.cursor_y = 5;
    t.frame(s);
    std::string typed = line;
    typed.insert(10, "X");
    put_text(s, 0, 5, typed, kGreyOnBlack);
    s.cursor_x = 11;
    const std::string out = t.frame(s);
    EXPECT_LT(out.size(), 30u) << out;
    t.expect_shows(s, "typed");
    // And deleted again.
    put_text(s, 0, 5, line + " ", kGreyOnBlack);
    s.cursor_x = 10;
    const std::string deleted = t.frame(s);
    EXPECT_LT(deleted.size(), 30u) << deleted;
    t.expect_shows(s, "deleted");
}

TEST(RendererBytes, PromptOverALineOfTextErasesTheRestOfTheRow) {
    Terminal t("xterm-256color");
    Screen s;
    s.clear(kGreyOnBlack);
    for (int y = 0; y < 24; ++y)
        put_text(s, 0, y, "@" + std::to_string(y) + " *555-1212 #14400 [" + std::string(50, 'w'),
                 kGreyOnBlack);
    t.frame(s);
    put_text(s, 0, 23, "Search String: " + std::string(65, ' '), kGreyOnBlack);
    s.cursor_x = 15;
    s.cursor_y = 23;
    const std::string out = t.frame(s);
    EXPECT_NE(out.find("\x1b[K"), std::string::npos) << out;
    EXPECT_LT(out.size(), 30u) << out;
    t.expect_shows(s, "prompt");
}

TEST(RendererBytes, EditorScrollOfOneRowAndANewLine) {
    Terminal t("xterm-256color");
    Screen s;
    s.clear(kGreyOnBlack);
    for (int y = 0; y < 24; ++y)
        put_text(s, 0, y, "line " + std::to_string(y) + std::string(60, '-'), kGreyOnBlack);
    put_text(s, 0, 24, "F1 save  F2 load  F3 search  F4 replace  Ctrl-Z quit", make_attr(0, 7));
    s.cursor_y = 23;
    t.frame(s);
    s.scroll_log.clear();
    s.scroll_window(0, 0, 23, kCols - 1, 1, kGreyOnBlack);
    put_text(s, 0, 23, std::string(70, 'n'), kGreyOnBlack);
    const std::string out = t.frame(s);
    EXPECT_LT(out.size(), 110u) << out;
    t.expect_shows(s, "scrolled");
}

TEST(RendererBytes, WholeScreenChangeIsAClearNotRowByRowErasing) {
    Terminal t("xterm-256color");
    t.frame(main_menu());
    Screen exit_screen;
    exit_screen.clear(kGreyOnBlack);
    put_text(exit_screen, 29, 0, "Quorvan  Version 3.0", kGreyOnBlack);
    exit_screen.cursor_y = 3;
    const std::string out = t.frame(exit_screen);
    EXPECT_LE(out.size(), 64u) << out;
    t.expect_shows(exit_screen, "exit screen");
}

// The editor on a 24-row terminal: rows 0-23 while the cursor is in the
// text; a prompt on row 24 brings in rows 1-24 with one scroll of the whole
// terminal and the prompt row painted, and the next key takes it back the
// same way.
TEST(RendererBytes, ViewChangeOnTwentyFourRowsIsOneScroll) {
    Terminal t("xterm-256color", kCols, kRows - 1);
    Screen s;
    s.clear(kGreyOnBlack);
    for (int y = 0; y < 24; ++y)
        put_text(s, 0, y, "line " + std::to_string(y) + std::string(60, '-'), kGreyOnBlack);
    put_text(s, 0, 24, "F1: Save  F2: Load  F3: Find  F4: Replace", kGreyOnBlack);
    s.cursor_y = 5;
    t.frame(s);
    t.expect_shows(s, "rows 0-23");

    for (int x = 0; x < kCols; ++x) s.at(x, 24) = Cell{' ', kGreyOnBlack};
    put_text(s, 0, 24, "Search String: ", kGreyOnBlack);
    s.rows_written = 1u << 24;
    s.cursor_x = 15;
    s.cursor_y = 24;
    const std::string in = t.frame(s);
    t.expect_shows(s, "rows 1-24");
    EXPECT_EQ(std::count(in.begin(), in.end(), '\n'), 1) << in;  // ind on the last row
    EXPECT_EQ(in.find("\x1b[2J"), std::string::npos) << in;
    EXPECT_LE(in.size(), 32u) << in;

    s.rows_written = 0;  // a key came
    s.cursor_x = 0;
    s.cursor_y = 5;
    const std::string out = t.frame(s);
    t.expect_shows(s, "rows 0-23 again");
    EXPECT_NE(out.find("\x1bM"), std::string::npos) << out;  // ri on the first row
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
    EXPECT_LE(out.size(), 16u + 65u) << out;  // the moves and row 0's text
}

}  // namespace
