// The node-list check in the real qv30's editor: F1 saves a list with an
// error as it is and names the error on the bottom line; F5 walks from
// finding to finding, and says so on a clean list.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/scratch_bbs.h"

namespace {

using e2e::expect_text;
using e2e::PtySession;
using e2e::ScratchBbs;

constexpr const char kF1[] = "\x1bOP";
constexpr const char kF5[] = "\x1b[15~";

// Line 3 and line 4 are errors, line 5 a warning.
const std::string kFaultyList =
    "~1234567890\r\n"
    "@1 % *555-555-0001 #9600 \"Good BBS\"\r\n"
    "@2 *555-555-0002 #9600 \"Bad\r\n"
    "@3 *555-555-0003\r\n"
    "@4 *555-555-00044444444 #2400 \"Long phone\"\r\n";

void open_bbslist(PtySession& s) {
    e2e::title_to_bbslist(s);
    expect_text(s, "F1: Save  F2: Load");
}

// F1 saves the list byte for byte and names its first error; the second
// list's own node (1, this system) lost its %, and members would refuse
// every later update.
TEST(ListCheckJourney, F1SavesTheListAsItIsAndNamesItsFirstError) {
    const struct {
        std::string list;
        std::string note;
    } cases[] = {
        {kFaultyList, "Saved, but line 3: the name has no closing quote."},
        {"@2 & \"Two\"\r\n@1 \"Good BBS\"\r\n",
         "Saved, but line 2: @1, this system, has no % or & mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        ScratchBbs bbs;
        bbs.configure();
        bbs.put("NET/BBSLIST.NET", c.list);
        PtySession s({QV30_BINARY}, bbs.options());
        open_bbslist(s);
        s.send(kF1);
        expect_text(s, c.note);
        EXPECT_EQ(s.screen().row_text(24).substr(0, c.note.size()), c.note);
        EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), c.list) << "written byte for byte";
        e2e::editor_to_end(s);
    }
}

TEST(ListCheckJourney, F5WalksTheFindingsAndWraps) {
    ScratchBbs bbs;
    bbs.configure();
    bbs.put("NET/BBSLIST.NET", kFaultyList);
    PtySession s({QV30_BINARY}, bbs.options());
    open_bbslist(s);
    // The lines are all in the window, which stays: the cursor goes to them.
    const struct {
        int row;
        const char* text;
        const char* notice;
    } steps[] = {
        {2, "@2 *555-555-0002 #9600 \"Bad",
         "Line 3: the name has no closing quote (WWIV's network3 stops on this line)"},
        {3, "@3 *555-555-0003",
         "Line 4: the line ends with the phone (WWIV's network3 stops on this line)"},
        {4, "@4 *555-555-00044444444",
         "Line 5, warning: the phone has 19 characters: WWIV keeps only the first 12"},
        {2, "@2 *555-555-0002 #9600 \"Bad",
         "Line 3: the name has no closing quote (WWIV's network3 stops on this line)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.notice);
        s.send(kF5);
        expect_text(s, step.notice);
        EXPECT_TRUE(s.screen().row_text(step.row).starts_with(step.text)) << s.screen().text();
        EXPECT_EQ(s.screen().cursor_y(), step.row);
        EXPECT_EQ(s.screen().cursor_x(), 0);
    }
    e2e::editor_to_end(s);
    EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), kFaultyList) << "F5 changes nothing";
}

TEST(ListCheckJourney, F5OnACleanListSaysSo) {
    ScratchBbs bbs;
    bbs.configure();
    bbs.put("NET/BBSLIST.NET", "@1 % *555-555-0001 #9600 \"Good BBS\"\r\n");
    PtySession s({QV30_BINARY}, bbs.options());
    open_bbslist(s);
    s.send(kF5);
    expect_text(s, "No problem found in this list");
    EXPECT_EQ(s.screen().cursor_y(), 0);
    e2e::editor_to_end(s);
}

}  // namespace
