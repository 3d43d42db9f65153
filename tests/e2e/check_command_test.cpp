// qv30 --check, the real binary without a terminal: which lists it finds
// on each kind of tree, the compilers' form of its lines, its summary and
// its exit status, and that it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bbs_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_bbs.h"

namespace {

namespace fs = std::filesystem;

class CheckCommand : public ::testing::Test {
  protected:
    // qv30 --check ARGS... in the scratch directory, input and terminal none.
    test_support::ProgramRun check(std::vector<std::string> args = {}) {
        const test_support::WorkingDirectory here(bbs_.dir());
        args.insert(args.begin(), {QV30_BINARY, "--check"});
        return test_support::run_program(args);
    }

    test_support::ScratchBbs bbs_{"check"};
};

// WWIV 5 never reads the tree's group lists: each is named once.
const std::string kUnreadGroupLists =
    "newnet.dir/bbslist.1: warning: WWIV 5 never reads a group list: this one does nothing "
    "until it is merged into bbslist.net\n"
    "newnet.dir/bbslist.2: warning: WWIV 5 never reads a group list: this one does nothing "
    "until it is merged into bbslist.net\n"
    "newnet.dir/connect.1: warning: WWIV 5 never reads a group list: this one does nothing "
    "until it is merged into connect.net\n"
    "newnet.dir/connect.2: warning: WWIV 5 never reads a group list: this one does nothing "
    "until it is merged into connect.net\n";

TEST_F(CheckCommand, CleanListsOfAWwiv5TreeGiveOnlyTheSummary) {
    bbs_.copy_wwiv5_tree();
    const std::vector<std::string> before = bbs_.entries("newnet.dir");
    const test_support::ProgramRun run = check();
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, kUnreadGroupLists + "0 errors, 4 warnings in 7 files\n");
    EXPECT_EQ(bbs_.entries(),
              (std::vector<std::string>{"config.dat", "config.json", "data", "newnet.dir"}));
    EXPECT_EQ(bbs_.entries("newnet.dir"), before);
}

TEST_F(CheckCommand, FindingsComeInTheCompilersFormThenTheSummary) {
    bbs_.copy_wwiv5_tree();
    const std::string bbslist = bbs_.text("newnet.dir/bbslist.net");
    bbs_.write("newnet.dir/bbslist.net", bbslist + "@5 *555-555-0005 \"Five\r\n");
    const test_support::ProgramRun run = check();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output,
              "newnet.dir/bbslist.net:6: error: the name has no closing quote (WWIV's network3 "
              "stops on this line)\n" +
                  kUnreadGroupLists + "1 error, 4 warnings in 7 files\n");
    // A warning alone does not fail the check.
    bbs_.write("newnet.dir/bbslist.net", bbslist + "@5 *555-555-0005 \"Five\"\r\n");
    const test_support::ProgramRun warned = check();
    EXPECT_EQ(warned.exit_code, 0);
    EXPECT_EQ(warned.output,
              "newnet.dir/bbslist.net:6: warning: node 5 has no line of its own in connect.net: "
              "WWIV cannot route to it\n" +
                  kUnreadGroupLists + "0 errors, 5 warnings in 7 files\n");
}

TEST_F(CheckCommand, QvCfgNamesTheNetworkOfADosTree) {
    bbs_.write("CONFIG.DAT", test_support::config_dat("DATA\\"));
    bbs_.write("DATA/NETWORKS.DAT",
               test_support::networks_dat({{"One", "NET1\\", 1}, {"Two", "NET2\\", 1}}));
    bbs_.write("NET1/BBSLIST.NET", "@1 \"One\"\r\n");
    bbs_.write("NET1/CONNECT.NET", "@1 2=1,3=1\r\n");
    bbs_.write("NET2/BBSLIST.NET", "@1 % \"One\"\r\n@1 \"Again\"\r\n");
    // Without QV30.CFG: every network, each on its own.
    const test_support::ProgramRun all = check();
    EXPECT_EQ(all.exit_code, 1);
    EXPECT_EQ(all.output,
              "NET1/BBSLIST.NET:1: warning: node 1 has no line of its own in CONNECT.NET: "
              "WWIV cannot route to it\n"
              "NET1/CONNECT.NET:1: error: ',' between two pairs, where only blanks may stand "
              "(WWIV's network3 drops this line: node 1 loses all its links)\n"
              "NET2/BBSLIST.NET:2: warning: node 1 is listed again (first on line 1): WWIV "
              "ignores this line\n"
              "1 error, 2 warnings in 3 files\n");
    bbs_.write("QV30.CFG", test_support::qv30_cfg({"Board", "Two", "NET2\\", 1, 5, 0}));
    const test_support::ProgramRun one = check();
    EXPECT_EQ(one.exit_code, 0);
    EXPECT_EQ(one.output,
              "NET2/BBSLIST.NET:2: warning: node 1 is listed again (first on line 1): WWIV "
              "ignores this line\n"
              "0 errors, 1 warning in 1 file\n");
    // QV30.CFG's node, this system, without its mark: members would refuse
    // every later update from it.
    bbs_.write("NET2/BBSLIST.NET", "@1 \"One\"\r\n");
    const test_support::ProgramRun unmarked = check();
    EXPECT_EQ(unmarked.exit_code, 1);
    EXPECT_EQ(unmarked.output,
              "NET2/BBSLIST.NET:1: error: @1, this system, has no % or & mark: members will "
              "refuse every later update from it\n"
              "1 error, 0 warnings in 1 file\n");
}

TEST_F(CheckCommand, FilesNamedAreCheckedAloneAndOneThatCannotBeReadFails) {
    // Stored in lower case but asked for as BBSLIST.7 below, so the test also covers finding a
    // file whatever its case.
    bbs_.write("net/bbslist.7", "@7 \"Seven\"\r\n");
    const test_support::ProgramRun good = check({"net/BBSLIST.7"});
    EXPECT_EQ(good.exit_code, 0);
    EXPECT_EQ(good.output, "0 errors, 0 warnings in 1 file\n");
    // One good name among two bad ones: the good file is still checked and counted. The summary
    // has 0 errors, yet the status is 1 because two files were not checked.
    const test_support::ProgramRun missing = check({"net/BBSLIST.7", "net/CONNECT.7", "subs.lst"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.output,
              "net/CONNECT.7: error: does not exist\n"
              "subs.lst: error: is not a node list's name (BBSLIST.*, CONNECT.* or CALLOUT.NET)\n"
              "0 errors, 0 warnings in 1 file; 2 files not checked\n");
}

// A name with a line end or an escape sequence in it is shown escaped: one
// finding is one line, and nothing of a name reaches the terminal as a
// control. Printable UTF-8 stays as it is.
TEST_F(CheckCommand, NamesAreShownWithTheirControlBytesEscaped) {
    bbs_.write("a\nb:1: error: x/BBSLIST.NET", "@1 \"One\r\n");
    bbs_.write("B\xc3\xa4r/BBSLIST.1", "@2 \"Two\r\n");
    const test_support::ProgramRun run =
        check({"a\nb:1: error: x/BBSLIST.NET", "B\xc3\xa4r/BBSLIST.1", "BBSLIST.\x1b[2J\x9b",
               "c\xc2\x9b/CONNECT.NET"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output,
              "BBSLIST.\\x1b[2J\\x9b: error: is not a node list's name (BBSLIST.*, CONNECT.* or "
              "CALLOUT.NET)\n"
              "c\\xc2\\x9b/CONNECT.NET: error: does not exist\n"
              "a\\nb:1: error: x/BBSLIST.NET:1: error: the name has no closing quote (WWIV's "
              "network3 stops on this line)\n"
              "B\xc3\xa4r/BBSLIST.1:1: error: the name has no closing quote (WWIV's network3 stops "
              "on this line)\n"
              "2 errors, 0 warnings in 2 files; 2 files not checked\n");
}

TEST_F(CheckCommand, OutsideABbsDirectoryItSaysWhereToRunIt) {
    const test_support::ProgramRun run = check();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "qv30: cannot open CONFIG.DAT: run it in the BBS's main directory\n");
    // The failed run must not leave a file behind either.
    EXPECT_TRUE(bbs_.entries().empty());
    // A network directory that is not there cannot be checked.
    bbs_.write("QV30.CFG", test_support::qv30_cfg({"Board", "Gone", "GONE\\", 1, 5, 0}));
    // There is still no CONFIG.DAT, but with QV30.CFG present the check gets as far as the network
    // directory. That directory is counted as one file not checked.
    const test_support::ProgramRun gone = check();
    EXPECT_EQ(gone.exit_code, 1);
    EXPECT_EQ(gone.output,
              "GONE\\: error: the network directory cannot be read\n"
              "0 errors, 0 warnings in 0 files; 1 file not checked\n");
}

}  // namespace
