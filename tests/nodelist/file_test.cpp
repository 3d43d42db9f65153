// Whole lists: how the bytes become lines (LF, CR LF, CR only, a byte-order
// mark, lines too long for WWIV's buffer), the checks across lines and the
// ones across the .NET files, and the lists read from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nodelist/check.h"
#include "nodelist/check_files.h"
#include "nodelist/list_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using nodelist::ListKind;
using nodelist::ListText;
using nodelist::Severity;

const nodelist::CheckContext kWwiv5{netfiles::TreeKind::kWwiv5, std::nullopt};

// "line:e" or "line:w" for each finding, in their order.
std::vector<std::string> summary(const std::vector<nodelist::Finding>& found) {
    std::vector<std::string> out;
    for (const nodelist::Finding& f : found) {
        out.push_back(f.file + ":" + std::to_string(f.line) +
                      (f.severity == Severity::kError ? ":e" : ":w"));
    }
    return out;
}

std::vector<std::string> check_one(ListKind kind, const std::string& text, bool editor = false) {
    const ListText list{"L", kind, text, editor};
    return summary(nodelist::check_lists({&list, 1}, {}));
}

using Lines = std::vector<std::string>;

TEST(NodeListFileTest, LinesAreCountedAsAnEditorShowsThem) {
    // LF, CR LF and a lone CR each end a line; the fault is on line 4.
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\n\n@1 2=1\n@1 2\n"), Lines{"L:4:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\r\n\r\n@1 2=1\r\n@1 2\r\n"), Lines{"L:4:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\r\n\r\n@1 2=1\r\n@1 2"), Lines{"L:4:e"});
    // The last line needs no line end.
    EXPECT_EQ(check_one(ListKind::kBbsList, "@1 \"One\"\r\n@2 \"Two"), Lines{"L:2:e"});
}

// Files are read a piece at a time: wherever a piece ends, the findings are
// those of the whole text.
TEST(NodeListFileTest, PiecesOfAnySizeGiveWhatTheWholeTextGives) {
    const std::string text =
        "\xEF\xBB\xBF@1 2=1\r\n@2 1=0.5\r@3\r\n\n@1 2\n" + std::string(5000, ' ') + "@4 1=1\n@5 x";
    const ListText list{"L", ListKind::kConnect, text};
    std::vector<nodelist::Finding> whole;
    nodelist::ListNodes whole_nodes;
    nodelist::Report whole_report("L", whole);
    nodelist::ListChecker whole_checker(list, whole_report, whole_nodes);
    whole_checker.feed(text);
    whole_checker.finish();
    ASSERT_EQ(summary(whole), (Lines{"L:1:e", "L:2:w", "L:2:e", "L:5:e", "L:6:e", "L:7:e"}));
    for (size_t piece = 1; piece <= 40; ++piece) {
        std::vector<nodelist::Finding> fed;
        nodelist::ListNodes nodes;
        nodelist::Report report("L", fed);
        nodelist::ListChecker checker(list, report, nodes);
        for (size_t at = 0; at < text.size(); at += piece) checker.feed(text.substr(at, piece));
        checker.finish();
        EXPECT_EQ(summary(fed), summary(whole)) << "pieces of " << piece;
    }
}

TEST(NodeListFileTest, CrOnlyLineEndsJoinTheLinesForWwiv) {
    // WWIV splits at LF only: lines 1 to 3 are one line to it.
    const std::string cr_only = "~1798088008\r@1 2=1\r@2 1=1\r";
    EXPECT_EQ(check_one(ListKind::kConnect, cr_only), Lines{"L:1:e"});
    // One lone CR inside a CR LF file joins two node lines.
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\r\n@1 2=1\r@2 1=1\r\n@3 1=1\r\n"), Lines{"L:2:e"});
    // A CR that only trails or only joins skipped lines does nothing.
    EXPECT_EQ(check_one(ListKind::kConnect, "@1 2=1\r\r\n; a\rb\r\n"), Lines{});
    // The editor's buffer ends each line with a CR: no fault there.
    EXPECT_EQ(check_one(ListKind::kConnect, cr_only, true), Lines{});
    EXPECT_EQ(check_one(ListKind::kConnect, "@1 2=1\r@1 2\r", true), Lines{"L:2:e"});
}

// The lines are numbered as the editor shows them: an LF beside a CR is one
// line end with it, LF CR as CR LF.
TEST(NodeListFileTest, LinesAreCountedAsTheEditorShowsThem) {
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\n\r@1 2=1\n\r@1 2\n\r"), Lines{"L:3:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\n\r\n@1 2\n"), Lines{"L:3:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\r\n\r@1 2\r\n"), Lines{"L:3:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "~1\n\r\r\n@1 2\n"), Lines{"L:3:e"});
}

TEST(NodeListFileTest, AByteOrderMarkHidesOnlyANodeOnTheFirstLine) {
    EXPECT_EQ(check_one(ListKind::kBbsList, "\xEF\xBB\xBF@1 \"One\"\r\n"), Lines{"L:1:e"});
    EXPECT_EQ(check_one(ListKind::kBbsList, "\xEF\xBB\xBF~1798088008\r\n@1 \"One\"\r\n"), Lines{});
}

TEST(NodeListFileTest, LinesLongerThanWwivsBufferBreakOnlyNodeLines) {
    const std::string flags(5000, '!');
    EXPECT_EQ(check_one(ListKind::kBbsList, "~1\n@1 \"One\" " + flags + "\n"), Lines{"L:2:e"});
    // A node line exactly as long as one read is still whole, and blanks
    // beyond it are read as a blank line.
    const std::string fits = "@1 \"One\" " + std::string(4095 - 9, '!');
    ASSERT_EQ(fits.size(), 4095u);
    EXPECT_EQ(check_one(ListKind::kBbsList, fits + "\r\n"), Lines{});
    EXPECT_EQ(check_one(ListKind::kBbsList, fits + "!\r\n"), Lines{"L:1:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "@1 2=1" + std::string(5000, ' ') + "\r\n"), Lines{});
    // A long comment is skipped whole, unless a piece of it starts with @.
    EXPECT_EQ(check_one(ListKind::kConnect, "; " + std::string(6000, 'c') + "\n@1 2=1\n"), Lines{});
    EXPECT_EQ(check_one(ListKind::kConnect, ";" + std::string(4094, 'c') + "@5 2=1\n@1 2=1\n"),
              Lines{"L:1:e"});
}

// Only a line's first bytes are kept: past them, a node line is still told
// too long, blanks still do nothing, and the lines are still counted.
TEST(NodeListFileTest, LinesFarLongerThanWhatIsKeptAreToldTheSame) {
    const std::string far(100000, '!');
    EXPECT_EQ(check_one(ListKind::kBbsList, "@1 \"One\" " + far + "\n@2 \"Two\"\n"),
              Lines{"L:1:e"});
    EXPECT_EQ(check_one(ListKind::kConnect, "@1 2=1" + std::string(100000, ' ') + "\n"), Lines{});
    EXPECT_EQ(check_one(ListKind::kConnect, std::string(100000, ' ') + "@1 2=1\n"), Lines{"L:1:e"});
    // A CR inside a long comment ends a shown line: the node after it is
    // line 2, and the LF-less join of the two is an error of line 1.
    EXPECT_EQ(check_one(ListKind::kConnect, "; " + far + "\r@1 2\r\n@1 2=1\n@3 1\n"),
              (Lines{"L:1:e", "L:2:e", "L:4:e"}));
    // A NUL byte early in a long line: WWIV reads the node line up to it,
    // and the rest in pieces.
    EXPECT_EQ(check_one(ListKind::kConnect, std::string("@1 2=1\0", 7) + far + "\n"),
              (Lines{"L:1:w", "L:1:e"}));
}

TEST(NodeListFileTest, TheFirstLineOfANodeWinsAndLaterOnesAreIgnored) {
    EXPECT_EQ(check_one(ListKind::kBbsList, "@1 \"A\"\n@2 \"B\"\n@1 \"C\"\n"), Lines{"L:3:w"});
    // A dropped line is no first line.
    EXPECT_EQ(check_one(ListKind::kConnect, "@1 2\n@1 2=1\n"), Lines{"L:1:e"});
    EXPECT_EQ(check_one(ListKind::kCallout, "@2 \"a\"\n@2 \"b\"\n"), Lines{"L:2:w"});
}

TEST(NodeListFileTest, AFileWithoutANodeLineIsNamedAsAWhole) {
    EXPECT_EQ(check_one(ListKind::kBbsList, "~1798088008\r\n; nothing yet\r\n"), Lines{"L:0:w"});
    EXPECT_EQ(check_one(ListKind::kCallout, ""), Lines{"L:0:w"});
    const nodelist::Finding f{"BBSLIST.7", 0, Severity::kWarning, "no node", "none starts with @"};
    EXPECT_EQ(nodelist::format_finding(f), "BBSLIST.7: warning: no node (none starts with @)");
}

TEST(NodeListFileTest, TheNetFilesAreCheckedAgainstEachOther) {
    const std::vector<ListText> lists = {
        {"dir/bbslist.net", ListKind::kBbsList, "@1 \"A\"\n@2 \"B\"\n@3 \"C\"\n@4 \"D \n"},
        {"dir/connect.net", ListKind::kConnect, "@1 2=1 9=1\n@2 1=1\n@3\n"},
        {"dir/callout.net", ListKind::kCallout, "@2 \"pw\"\n@7 \"pw\"\n@4 \"pw\"\n"},
    };
    // @3 has a line without links; @4 has an error, so WWIV never gets that
    // far, but callout.net's @4 is not told missing on top of it; @9 and @7
    // are not in bbslist.net. Sorted by file, then line.
    EXPECT_EQ(summary(nodelist::check_lists(lists, kWwiv5)),
              (Lines{"dir/bbslist.net:3:w", "dir/bbslist.net:4:e", "dir/connect.net:1:w",
                     "dir/callout.net:2:w"}));
    const std::vector<nodelist::Finding> found = nodelist::check_lists(lists, kWwiv5);
    EXPECT_EQ(found[0].text, "node 3's line in connect.net has no links: WWIV cannot route to it");
    EXPECT_EQ(found[2].text, "node 9 is not in bbslist.net");

    const std::vector<ListText> no_connect_line = {
        {"BBSLIST.NET", ListKind::kBbsList, "@1 \"A\"\n@2 \"B\"\n"},
        {"CONNECT.NET", ListKind::kConnect, "@1 2=1\n"},
    };
    const std::vector<nodelist::Finding> missing = nodelist::check_lists(no_connect_line, {});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text,
              "node 2 has no line of its own in CONNECT.NET: WWIV cannot route to it");
}

// Which lists are read together is the tree's: a DOS-era tree's network
// software reads every group list, WWIV 5's none.
TEST(NodeListFileTest, GroupListsCountAsTheTreesSoftwareReadsThem) {
    const std::vector<ListText> lists = {
        {"BBSLIST.NET", ListKind::kBbsList, "~1798088008\n"},
        {"CONNECT.NET", ListKind::kConnect, "@1 5=1\n@5 1=1\n"},
        {"BBSLIST.5", ListKind::kBbsList, "@1 %\n@5\n"},
        {"CONNECT.5", ListKind::kConnect, "@1 7=1 9=1\n@7 1=1\n"},
        {"BBSLIST.7", ListKind::kBbsList, "@7\n@5\n"},
        {"CALLOUT.NET", ListKind::kCallout, "@5\n@7\n@8\n"},
    };
    // DOS-era: BBSLIST.NET is only a date stamp; the nodes of the group
    // lists are known and routed to through any links file; @9 and @8 are
    // in no list; @5 is in two group lists.
    const std::vector<nodelist::Finding> dos = nodelist::check_lists(lists, {});
    EXPECT_EQ(summary(dos), (Lines{"CONNECT.5:1:w", "BBSLIST.7:2:w", "CALLOUT.NET:3:w"}));
    EXPECT_EQ(dos[0].text, "node 9 is not in BBSLIST.NET, BBSLIST.5 or BBSLIST.7");
    EXPECT_EQ(dos[1].text,
              "node 5 is also in BBSLIST.5, line 2: a node may be in one group list only");
    // WWIV 5: the group lists are checked alone and named once each; the
    // empty bbslist.net stops network3; nothing else is known.
    const std::vector<nodelist::Finding> wwiv5 = nodelist::check_lists(lists, kWwiv5);
    EXPECT_EQ(summary(wwiv5), (Lines{"BBSLIST.NET:0:e", "CONNECT.NET:1:w", "CONNECT.NET:2:w",
                                     "BBSLIST.5:0:w", "CONNECT.5:0:w", "BBSLIST.7:0:w",
                                     "CALLOUT.NET:1:w", "CALLOUT.NET:2:w", "CALLOUT.NET:3:w"}));
    EXPECT_EQ(wwiv5[3].text,
              "WWIV 5 never reads a group list: this one does nothing until it is merged into "
              "bbslist.net");
}

// The coordinator's own node needs its % or & in BBSLIST.NET: members take
// updates only from a node their list marks.
TEST(NodeListFileTest, TheOwnNodeWithoutItsMarkIsAnError) {
    const auto own_mark = [](std::vector<ListText> lists, nodelist::CheckContext context) {
        context.own_node = 1;
        return summary(nodelist::check_lists(lists, context));
    };
    const ListText unmarked{"BBSLIST.NET", ListKind::kBbsList, "@2 &\n@1 \"One\"\n"};
    const ListText marked{"BBSLIST.NET", ListKind::kBbsList, "@1 % \"One\"\n"};
    const ListText group_marks{"BBSLIST.5", ListKind::kBbsList, "@1 %\n"};
    EXPECT_EQ(own_mark({unmarked}, {}), Lines{"BBSLIST.NET:2:e"});
    EXPECT_EQ(own_mark({marked}, {}), Lines{});
    EXPECT_EQ(own_mark({unmarked, group_marks}, {}), Lines{"BBSLIST.NET:2:e"});
    // Not in BBSLIST.NET, or a group list alone: nothing of the mark.
    EXPECT_EQ(own_mark({{"BBSLIST.NET", ListKind::kBbsList, "@2 &\n"}, group_marks}, {}), Lines{});
    EXPECT_EQ(own_mark({{"BBSLIST.5", ListKind::kBbsList, "@1\n"}}, {}), Lines{});
    const ListText list = unmarked;
    const std::vector<nodelist::Finding> found =
        nodelist::check_lists({&list, 1}, {netfiles::TreeKind::kDosEra, 1});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(
        found[0].text,
        "@1, this system, has no % or & mark: members will refuse every later update from it");
}

TEST(NodeListFileTest, ListKindsByTheirDosNames) {
    EXPECT_EQ(nodelist::list_kind("BBSLIST.NET"), ListKind::kBbsList);
    EXPECT_EQ(nodelist::list_kind("newnet.dir/bbslist.12"), ListKind::kBbsList);
    EXPECT_EQ(nodelist::list_kind("C:\\NET\\Connect.Net"), ListKind::kConnect);
    EXPECT_EQ(nodelist::list_kind("callout.net"), ListKind::kCallout);
    EXPECT_EQ(nodelist::list_kind("CALLOUT.1"), std::nullopt);
    EXPECT_EQ(nodelist::list_kind("BBSLISTX.NET"), std::nullopt);
    EXPECT_EQ(nodelist::list_kind("SUBS.LST"), std::nullopt);
    EXPECT_EQ(nodelist::list_kind("BBSLIST.\x1b[2J"), std::nullopt);
}

// WWIV 5's own tree (tests/fixtures/wwiv5-bbs): its lists are clean.
TEST(NodeListFileTest, TheListsOfAWwiv5TreeAreClean) {
    const std::string dir = std::string(QV30_FIXTURES) + "/wwiv5-bbs/newnet.dir/";
    const std::vector<std::string> names = nodelist::lists_in_directory(dir).value();
    const std::vector<std::string> expected = {"bbslist.net", "connect.net", "callout.net",
                                               "bbslist.1",   "bbslist.2",   "connect.1",
                                               "connect.2"};
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], dir + expected[i]);
    const nodelist::CheckedFiles checked = nodelist::check_files(names, kWwiv5);
    EXPECT_EQ(checked.checked, 7u);
    EXPECT_TRUE(checked.unchecked.empty());
    // Only the group lists, which WWIV 5 never reads, are named.
    ASSERT_EQ(checked.findings.size(), 4u);
    for (const nodelist::Finding& f : checked.findings) {
        EXPECT_EQ(f.line, 0u) << format_finding(f);
        EXPECT_TRUE(f.text.starts_with("WWIV 5 never reads a group list")) << format_finding(f);
    }
}

TEST(NodeListFileTest, FilesThatCannotBeCheckedAreNamedWithWhy) {
    test_support::ScratchDir scratch("nodelist");
    const std::filesystem::path& dir = scratch.root();
    scratch.make_dir("CONNECT.NET");
    scratch.write("bbslist.1", "@2 *555\r\n");
    const std::vector<std::string> names = {
        (dir / "BBSLIST.1").string(), (dir / "CONNECT.NET").string(),
        (dir / "CALLOUT.NET").string(), (dir / "subs.lst").string()};
    const nodelist::CheckedFiles checked = nodelist::check_files(names, {});
    EXPECT_EQ(checked.checked, 1u);
    // Found ignoring case, named as given.
    EXPECT_EQ(summary(checked.findings), Lines{names[0] + ":1:e"});
    ASSERT_EQ(checked.unchecked.size(), 3u);
    EXPECT_EQ(checked.unchecked[0].reason, "is a directory");
    EXPECT_EQ(checked.unchecked[1].name, names[2]);
    EXPECT_EQ(checked.unchecked[2].name, names[3]);
    EXPECT_EQ(nodelist::lists_in_directory(scratch.prefix() + "none/"), std::nullopt);
}

}  // namespace

// The consequence goes first, then words; what stands around the finding
// stays.
TEST(NodeListFileTest, AFindingIsFittedToARowWordByWord) {
    const struct {
        const char* before;
        const char* text;
        const char* consequence;
        const char* after;
        size_t width;
        const char* fitted;
    } cases[] = {
        {"", "short", "kept", "", 20, "short (kept)"},
        {"line 3: ", "no quote", "network3 stops", "", 20, "line 3: no quote"},
        {"Saved, but ", "no quote", "network3 stops", ".", 22, "Saved, but no quote."},
        {"", "node 1 is listed again (first on line 1): WWIV ignores this line", "", "", 56,
         "node 1 is listed again (first on line 1): WWIV ignores"},
        {"", "averyveryverylongword", "", "", 8, "averyver"},
    };
    for (const auto& c : cases) {
        const nodelist::Finding f{"L", 1, Severity::kError, c.text, c.consequence};
        EXPECT_EQ(nodelist::fit_to_width(c.before, f, c.after, c.width), c.fitted);
    }
}
