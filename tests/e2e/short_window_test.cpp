// Row 24's notes in the real qv30 in a window of 24 rows, the size of
// nearly every terminal window: the window holds the cursor's row and
// cannot show row 0 and row 24 together, yet every note is seen, at once or
// at the first move, and F5's finding shows beside its note.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/scratch_bbs.h"

namespace {

using e2e::expect_text;
using e2e::PtySession;
using e2e::ScratchBbs;

constexpr const char kDown[] = "\x1b[B";
constexpr const char kF5[] = "\x1b[15~";
constexpr int kRows = 24;

e2e::PtyOptions in_24_rows(const ScratchBbs& bbs) {
    e2e::PtyOptions options = bbs.options();
    options.rows = kRows;
    return options;
}

// The note at load stands on row 24 while the cursor is on row 0: one Down
// brings it into view, and it stays there while the cursor moves.
TEST(ShortWindow, TheNoteAtLoadComesIntoViewAtTheFirstMove) {
    ScratchBbs bbs;
    bbs.configure();
    std::string list;
    for (int n = 1; n <= 30; ++n)
        list += "@" + std::to_string(n) + " *555-555-0001 #9600 \"BBS\"\r\n";
    bbs.put("NET/BBSLIST.NET", list + "\xff\r\n");
    const std::string note = "The file's bytes 255 are left out: F1 saves it without them";
    PtySession s({QV30_BINARY}, in_24_rows(bbs));
    e2e::title_to_bbslist(s);
    expect_text(s, "@1 *555-555-0001");
    s.send(kDown);
    expect_text(s, note);
    EXPECT_EQ(s.screen().row_text(kRows - 1).substr(0, note.size()), note);
    EXPECT_EQ(s.screen().cursor_y(), 0) << "the cursor's row, row 1, on the terminal's top row";
    s.send(std::string(kDown) + kDown + kDown);
    expect_text(s, "@5 *555-555-0001");
    EXPECT_TRUE(s.screen().contains(note)) << "a later move keeps it:\n" << s.screen().text();
    e2e::editor_to_end(s);
}

// F5 to a finding on the window's top row shows the line where row 24's
// note shows with it.
TEST(ShortWindow, F5ToAFindingOnTheTopRowShowsItWithItsNote) {
    ScratchBbs bbs;
    bbs.configure();
    std::string list;
    // Node 1, this system, carries its coordinator's mark: the one fault is
    // line 8's.
    for (int n = 1; n <= 40; ++n)
        list += n == 8   ? "@8 *555-555-0008\r\n"
                : n == 1 ? "@1 % *555-555-0001 #9600 \"BBS\"\r\n"
                         : "@" + std::to_string(n) + " *555-555-0001 #9600 \"BBS\"\r\n";
    bbs.put("NET/BBSLIST.NET", list);
    PtySession s({QV30_BINARY}, in_24_rows(bbs));
    e2e::title_to_bbslist(s);
    expect_text(s, "@1 % *555-555-0001");
    // 30 lines down the window starts at line 8, the faulty one.
    std::string downs;
    for (int n = 0; n < 30; ++n) downs += kDown;
    s.send(downs);
    expect_text(s, "@31 *555-555-0001");
    s.send(kF5);
    const std::string note = "Line 8: the line ends with the phone";
    expect_text(s, note);
    const int row = s.screen().cursor_y();
    EXPECT_TRUE(s.screen().row_text(row).starts_with("@8 *555-555-0008")) << s.screen().text();
    EXPECT_TRUE(s.screen().row_text(kRows - 1).starts_with(note)) << s.screen().text();
    e2e::editor_to_end(s);
}

}  // namespace
