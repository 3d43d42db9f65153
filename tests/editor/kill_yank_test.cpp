// Ctrl-K and Ctrl-Y through the key loop: what is cut, what the kill buffer
// keeps, what is pasted and how much of it is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/editor/editor_run.h"

namespace {

using namespace editor_test;

class KillYank : public EditorRun {
  protected:
    static std::string kill_buffer() { return ed().killbuf; }
};

TEST_F(KillYank, KillInALineThenOnItsCR) {
    run("abcdef\rxyz\rlast", join({right(2), kKill}));
    EXPECT_EQ(buffer_text(), "ab\rxyz\rlast");
    EXPECT_EQ(kill_buffer(), "cdef");
    expect_rows({{0, "ab"}, {1, "xyz"}});
    expect_cursor(2, 0);

    run("abcdef\rxyz\rlast", join({right(2), kKill, kKill}));
    EXPECT_EQ(buffer_text(), "abxyz\rlast");
    EXPECT_EQ(kill_buffer(), "cdef") << "the join keeps the last cut";
    expect_rows({{0, "abxyz"}, {1, "last"}, {2, ""}, {24, help_row()}});
    expect_cursor(2, 0);
}

TEST_F(KillYank, LongRestGoesWholeButOnly314AreKept) {
    run(std::string(400, 'k') + "\rz", kKill);
    EXPECT_EQ(buffer_text(), "\rz");
    EXPECT_EQ(kill_buffer(), std::string(editor::kMaxKill, 'k'));
    expect_rows({{0, ""}, {1, "z"}});
}

TEST_F(KillYank, AtTheEndOfTheTextTheKillBufferEmpties) {
    run("piece\rab", join({kKill, down(1), right(2), kKill, kYank}));
    EXPECT_EQ(kill_buffer(), "");
    EXPECT_EQ(buffer_text(), "\rab");
    expect_cursor(2, 1);
}

TEST_F(KillYank, YankInColumn70DrawsUpToColumn78) {
    const std::string piece = "0123456789ABCDEFGHIJ";
    const std::string line(70, '-');
    run(piece + "\r" + line + "\rtail", join({kKill, down(1), right(70), kYank}));
    EXPECT_EQ(buffer_text(), "\r" + line + piece + "\rtail");
    expect_rows({{1, line + "012345678"}, {2, "tail"}});
    EXPECT_EQ(cursor_offset(), 1 + line.size() + piece.size());
    EXPECT_EQ(ed().scrnx, 90) << "the column of its place in the line, past the window";

    // Left and a typed character then go where the screen says.
    run(piece + "\r" + line + "\rtail",
        join({kKill, down(1), right(70), kYank, {ext(con::scan::kLeft)}, text_keys("Q")}));
    EXPECT_EQ(buffer_text(), "\r" + line + "0123456789ABCDEFGHIQJ\rtail");
    expect_rows({{1, line + "012345678"}});
}

TEST_F(KillYank, AfterRightPastColumn79TheCutLineIsTheLineShown) {
    // Right past column 79 of a long line goes to the next line's start, so
    // Down and Ctrl-K then cut the line on the cursor's row.
    run(std::string(100, 'w') + "\rnext\rthird\rlast", join({right(80), down(1), kKill}));
    EXPECT_EQ(kill_buffer(), "third");
    expect_rows({{0, std::string(79, 'w')}, {1, "next"}, {2, ""}, {3, "last"}});
    expect_cursor(0, 2);
}

TEST_F(KillYank, YankInsideALineRedrawsItsRest) {
    run("abXY\rcd", join({right(2), kKill, key(ext(con::scan::kHome)), kYank, kYank}));
    EXPECT_EQ(buffer_text(), "XYXYab\rcd");
    expect_rows({{0, "XYXYab"}, {1, "cd"}});
    expect_cursor(4, 0);
}

TEST_F(KillYank, YankThatDoesNotFitInsertsNothing) {
    // After the cut the text is 10 short of full; one typed character later
    // the piece no longer fits.
    const std::string text = "0123456789\r" + std::string(editor::kMaxText - 11, 'a');
    run(text, join({kKill, text_keys("X"), kYank}));
    EXPECT_EQ(buffer_text(), "X\r" + text.substr(11));
    EXPECT_EQ(session.bells(), 1);
    expect_cursor(1, 0);

    run(text, join({kKill, kYank}));
    EXPECT_EQ(buffer_text(), text) << "a piece that just fits goes in";
}

TEST_F(KillYank, KillBufferOutlivesTheRunAndTheFile) {
    run("from the first file\r", join({right(9), kKill}), "A.TXT");
    run("second: \r", join({right(8), kYank}), "B.TXT");
    EXPECT_EQ(buffer_text(), "second: first file\r");
    expect_rows({{0, "second: first file"}});
}

}  // namespace
