// A node list checked in the editor: F1's note about the first error (the
// save itself goes through) and F5 from finding to finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/editor/editor_run.h"

namespace {

using namespace editor_test;

const Keys kF5 = {ext(con::scan::kF5)};

// Line 3 an error, line 4 an error, line 5 a warning.
const std::string kFaultyList =
    "~1234567890\r"
    "@1 *555-555-0001 #9600 \"Good BBS\"\r"
    "@2 *555-555-0002 #9600 \"Bad\r"
    "@3 *555-555-0003\r"
    "@4 *555-555-00044444444 #2400 \"Long phone\"\r";
const std::string kCleanList = "@1 *555-555-0001 #9600 \"Good BBS\"\r";

class ListNotes : public EditorRun {};

TEST_F(ListNotes, F1SavesAListWithAnErrorAndNamesTheFirst) {
    run(kFaultyList, kF1, "BBSLIST.NET");
    EXPECT_EQ(dir.read("BBSLIST.NET"), dos_file(kFaultyList)) << "saved byte for byte";
    // The row holds 79 characters: the consequence in parentheses goes first.
    EXPECT_EQ(row(24), "Saved, but line 3: the name has no closing quote.");

    run(kCleanList, join({text_keys("x"), kF1}), "BBSLIST.NET");
    EXPECT_EQ(dir.read("BBSLIST.NET"), dos_file("x" + kCleanList));
    EXPECT_EQ(row(24), help_row()) << "an error only";

    run(kFaultyList, kF1, "NOTES.TXT");
    EXPECT_EQ(row(24), help_row()) << "no node list";
}

TEST_F(ListNotes, F5GoesFromFindingToFindingAndWraps) {
    const struct {
        int presses;
        int line;  // 1-based; the window stays, so it is on row line - 1
        const char* notice;
    } steps[] = {
        {1, 3, "Line 3: the name has no closing quote (WWIV's network3 stops on this line)"},
        {2, 4, "Line 4: the line ends with the phone (WWIV's network3 stops on this line)"},
        {3, 5, "Line 5, warning: the phone has 19 characters: WWIV keeps only the first 12"},
        {4, 3, "Line 3: the name has no closing quote (WWIV's network3 stops on this line)"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.presses);
        run(kFaultyList, repeat(kF5[0], s.presses), "BBSLIST.NET");
        EXPECT_EQ(row(24), s.notice);
        EXPECT_EQ(row(0), "~1234567890") << "a line in the window is only gone to";
        const size_t start = kFaultyList.find(row(s.line - 1));
        EXPECT_EQ(cursor_offset(), start);
        EXPECT_EQ(
            std::count(kFaultyList.begin(), kFaultyList.begin() + static_cast<long>(start), '\r'),
            s.line - 1);
        expect_cursor(0, s.line - 1);
    }
    // From the middle of a line with a finding, the next one.
    run(kFaultyList, join({down(2), right(5), kF5}), "BBSLIST.NET");
    expect_cursor(0, 3);
    EXPECT_EQ(row(3), "@3 *555-555-0003");
}

// A line below the window is shown in its middle, so that a window of 24
// rows or fewer shows the line and row 24's note together.
TEST_F(ListNotes, F5ToALineBelowTheWindowShowsItInTheMiddle) {
    std::string list;
    for (int n = 1; n <= 40; ++n)
        list += "@" + std::to_string(n) + " *555-555-0001 #9600 \"BBS\"\r";
    list += "@41 *555-555-0041\r";
    run(list, kF5, "BBSLIST.NET");
    expect_cursor(0, 12);
    EXPECT_EQ(row(12), "@41 *555-555-0041");
    EXPECT_EQ(row(11), "@40 *555-555-0001 #9600 \"BBS\"");
    EXPECT_EQ(row(24),
              "Line 41: the line ends with the phone (WWIV's network3 stops on this line)");
}

// A line the window shows on one of its top rows, which a window of 20
// rows cannot show with row 24, is shown in the middle too; one lower down
// is only gone to.
TEST_F(ListNotes, F5ToALineOnTheTopRowsShowsItInTheMiddle) {
    std::string list;
    for (int n = 1; n <= 40; ++n)
        list += n == 8 || n == 20 ? "@" + std::to_string(n) + " *555-555-0001\r"
                                  : "@" + std::to_string(n) + " *555-555-0001 #9600 \"BBS\"\r";
    // 30 lines down, the window starts at line 8 (row 0) and holds line 20 on row 12.
    run(list, join({down(30), kF5}), "BBSLIST.NET");
    expect_cursor(0, 7);
    EXPECT_EQ(row(7), "@8 *555-555-0001");
    EXPECT_EQ(row(0), "@1 *555-555-0001 #9600 \"BBS\"") << "as low as the text allows";
    EXPECT_EQ(row(24), "Line 8: the line ends with the phone (WWIV's network3 stops on this line)");

    run(list, join({down(30), kF5, kF5}), "BBSLIST.NET");
    expect_cursor(0, 19);
    EXPECT_EQ(row(19), "@20 *555-555-0001") << "the window stays";
}

TEST_F(ListNotes, F5OnACleanListOrAnotherFile) {
    run("@1 2=10 3=20\r@2 1=10\r", join({right(3), kF5}), "CONNECT.5");
    EXPECT_EQ(row(24), "No problem found in this list");
    expect_cursor(3, 0);

    run(kFaultyList, join({right(3), kF5}), "NOTES.TXT");
    EXPECT_EQ(row(24), help_row()) << "F5 does nothing there";
    expect_cursor(3, 0);
}

}  // namespace
