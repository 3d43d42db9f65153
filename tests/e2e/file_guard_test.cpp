// What the real qv30 refuses to share, read or replace: a second run in the
// same BBS directory; what a killed run left behind (removed at the next
// start); FIFOs and directories where files are read or written; files the
// user may not read or write; a node list another program changed while it
// was edited. Each is prepared by hand in a scratch BBS and met through the
// keys a coordinator would press.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/scratch_bbs.h"
#include "tests/support/dead_pid.h"

namespace {

using e2e::expect_text;
using e2e::kPatience;
using e2e::PtySession;
using e2e::ScratchBbs;

constexpr const char kF1[] = "\x1bOP";
constexpr const char kF2[] = "\x1bOQ";
constexpr const char kRight[] = "\x1b[C";
constexpr const char kCtrlZ[] = "\x1a";

void expect_exit_code(PtySession& s, int code) {
    const auto status = s.wait_exit(kPatience);
    ASSERT_TRUE(status) << "qv30 did not end:\n" << s.screen().text();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << "wait status " << *status;
}

TEST(OneRun, ASecondStartInTheSameBbsSaysSoAndTouchesNothing) {
    ScratchBbs bbs;
    bbs.configure();
    PtySession first({QV30_BINARY}, bbs.options());
    e2e::title_to_main_menu(first);
    const std::vector<std::string> bbs_entries = bbs.entries(".");
    const std::vector<std::string> net_entries = bbs.entries("NET");
    const std::string config = bbs.get("QV30.CFG");

    PtySession second({QV30_BINARY}, bbs.options());
    expect_text(second, "qv30 is already running in this BBS directory (process " +
                            std::to_string(first.pid()) + ").");
    expect_exit_code(second, 1);
    EXPECT_EQ(bbs.entries("."), bbs_entries);
    EXPECT_EQ(bbs.entries("NET"), net_entries);
    EXPECT_EQ(bbs.get("QV30.CFG"), config);

    e2e::quit_from_main_menu(first);
    EXPECT_FALSE(bbs.exists("QV30.LCK")) << "the lock file goes with a normal end";
    PtySession third({QV30_BINARY}, bbs.options());
    e2e::title_to_main_menu(third);
    e2e::quit_from_main_menu(third);
}

// Two BBS directories that serve one network directory: the second start
// stops before its clean-up could remove the first one's files there.
TEST(OneRun, ASecondBbsOnTheSameNetworkDirectorySaysSo) {
    ScratchBbs first_bbs;
    first_bbs.configure();
    ScratchBbs second_bbs;
    second_bbs.put("QV30.CFG", test_support::qv30_cfg({.boardname = "Second Board",
                                                       .name = "TestNet",
                                                       .dir = first_bbs.net().string() + "/",
                                                       .sysnum = 2,
                                                       .grpnum = 5,
                                                       .minortype = 5}));
    PtySession first({QV30_BINARY}, first_bbs.options());
    e2e::title_to_main_menu(first);
    first_bbs.put("NET/.qv30-Ab12Cd", std::string("the first run's packet, half-written"));
    const std::vector<std::string> net_entries = first_bbs.entries("NET");

    PtySession second({QV30_BINARY}, second_bbs.options());
    expect_text(second, "qv30 is already running in this network directory (process " +
                            std::to_string(first.pid()) + ").");
    expect_exit_code(second, 1);
    EXPECT_EQ(first_bbs.entries("NET"), net_entries);
    EXPECT_FALSE(second_bbs.exists("QV30.LCK")) << "its own lock goes with its end";
    e2e::quit_from_main_menu(first);
    EXPECT_FALSE(first_bbs.exists("NET/QV30.LCK"));
}

// SIGKILL leaves its temporary files, archives and lock file behind (the
// fault tests show it); the next start removes what carries the program's
// own names and the id of a run no longer alive, in the directories it
// holds the lock of, and nothing else: not a live run's, not a name without
// a run's id, nothing in the data directory, which no lock covers.
TEST(OneRun, TheNextStartRemovesWhatAKilledRunLeft) {
    ScratchBbs bbs;
    bbs.configure();
    bbs.put("QV30.LCK", std::string("999999\n"));
    const std::string dead = test_support::dead_runs_stem(".qv30-");
    const std::string dead_z = test_support::dead_runs_stem(".qv30z-");
    const std::vector<std::string> gone = {dead + "Ab12Cd",
                                           "NET/" + dead + "Ij56Kl",
                                           "NET/QVUPDATE.FLU",
                                           "NET/" + dead_z + "Mn78Op",
                                           "NET/" + dead_z + "Mn78Op.Qr90St",
                                           "NET/qvupdate.sbs"};
    for (const std::string& leftover : gone) bbs.put(leftover, std::string(100000, 'h'));
    // A user's own names beside an archive, such as a dated copy, stay too.
    const std::vector<std::string> foreign = {
        "NET/.qv30-notours",       "NET/QVUPDATE.ZIP",
        "NET/QVUPDATE.FLU.bak",    "NET/QVUPDATE.PRT.Mn78Op",
        "NET/QVUPDATE.FLU.241225", "NET/.qv30-backup",
        "NET/.qv30-Ij56Kl",        "DATA/.qv30-Zz9Zz9",
        "DATA/" + dead + "Ef34Gh", "NET/.qv30-" + std::to_string(::getpid()) + "-Ij56Kl"};
    for (const std::string& name : foreign) bbs.put(name, std::string("someone else's"));

    PtySession s({QV30_BINARY}, bbs.options());
    e2e::title_to_main_menu(s);
    for (const std::string& name : gone) EXPECT_FALSE(bbs.exists(name)) << name;
    for (const std::string& name : foreign) EXPECT_TRUE(bbs.exists(name)) << name;
    EXPECT_TRUE(bbs.exists("NET/QV30.LCK")) << "the running start's lock of the network directory";
    e2e::quit_from_main_menu(s);
}

// F1 on a list with a second hard link writes it in place; killed halfway
// through that write, the list is torn until the next start, which puts the
// old text back from the copy beside it and says so on its first screen.
TEST(OneRun, TheNextStartPutsBackTheOldTextOfASaveInPlaceAKillCutShort) {
    ScratchBbs bbs;
    bbs.configure();
    const std::string old = bbs.get("NET/BBSLIST.NET");
    e2e::fs::create_hard_link(bbs.net() / "BBSLIST.NET", bbs.dir() / "BBSLIST.KEEP");
    {
        PtySession s({QV30_BINARY}, bbs.options());
        e2e::edit_node_list_unsaved(s);
        if (HasFatalFailure()) return;
        bbs.arm_stop("write", "NET/BBSLIST.NET");
        s.send(kF1);
        ASSERT_TRUE(s.wait_until([&] { return bbs.stopped(); }, kPatience)) << s.screen().text();
        ::kill(s.pid(), SIGKILL);
        ASSERT_TRUE(s.wait_exit(kPatience));
    }
    ASSERT_NE(bbs.get("NET/BBSLIST.NET"), old) << "the kill came after the write began";

    PtySession next({QV30_BINARY}, bbs.options());
    expect_text(next, "A save of BBSLIST.NET was cut short: its old text is back");
    EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), old);
    EXPECT_EQ(bbs.get("BBSLIST.KEEP"), old) << "the other name sees it too";
    for (const std::string& name : bbs.entries("NET"))
        EXPECT_FALSE(name.starts_with(".qv30")) << name;
    e2e::title_to_main_menu(next);
    e2e::quit_from_main_menu(next);
}

// A FIFO or a directory where the program reads a file: nothing waits, and
// each is a file that cannot be opened; where it writes, the write is refused
// with what the name is.
struct SpecialFile {
    const char* name;
    std::function<void(const ScratchBbs&)> prepare;
    std::function<void(PtySession&)> journey;  // from the start to a normal end
};

void make_fifo(const ScratchBbs& bbs, const std::string& relative) {
    e2e::fs::remove(bbs.dir() / relative);
    ASSERT_EQ(::mkfifo((bbs.dir() / relative).c_str(), 0644), 0);
}

std::vector<SpecialFile> special_files() {
    const auto first_run_refused = [](const char* kind) {
        return [kind](PtySession& s) {
            expect_text(s, "QV30.CFG not found.  Creating new configuration file.");
            e2e::first_run_to_minor_type(s);
            s.send("7\r");
            expect_text(
                s, std::string("Unable to write QV30.CFG (cannot replace the file: it is ") + kind +
                       ").");
            s.send("x");
            expect_text(s, "Configuration Complete.  Press Any Key...");
            s.send("x");
            e2e::title_to_main_menu(s);
            e2e::quit_from_main_menu(s);
        };
    };
    const auto start_refused = [](const char* message) {
        return [message](PtySession& s) {
            expect_text(s, message);
            expect_exit_code(s, 1);
        };
    };
    return {
        {"Qv30CfgFifo", [](const ScratchBbs& bbs) { make_fifo(bbs, "QV30.CFG"); },
         first_run_refused("a named pipe")},
        {"Qv30CfgDirectory",
         [](const ScratchBbs& bbs) { e2e::fs::create_directory(bbs.dir() / "QV30.CFG"); },
         first_run_refused("a directory")},
        {"ConfigDatFifo", [](const ScratchBbs& bbs) { make_fifo(bbs, "CONFIG.DAT"); },
         start_refused("Unable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.")},
        {"NetworksDatFifo", [](const ScratchBbs& bbs) { make_fifo(bbs, "DATA/NETWORKS.DAT"); },
         start_refused("Unable to open NETWORKS.DAT.")},
        {"NodeListFifo",
         [](const ScratchBbs& bbs) {
             bbs.configure();
             make_fifo(bbs, "NET/BBSLIST.NET");
         },
         [](PtySession& s) {
             e2e::title_to_bbslist(s);
             expect_text(s, "F1: Save  F2: Load");
             s.send("X");
             s.send(kF1);
             expect_text(s, "Not saved: cannot replace the file: it is a named pipe");
             e2e::editor_to_end(s);
         }},
        {"F2OfADirectory",
         [](const ScratchBbs& bbs) {
             bbs.configure();
             e2e::fs::create_directory(bbs.net() / "SUBDIR");
         },
         [](PtySession& s) {
             e2e::edit_node_list_unsaved(s);
             s.send(kF2);
             expect_text(s, "Enter Filename:");
             s.send("NET\\SUBDIR\r");
             // The text and its window stay, and the help line is back: the
             // directory simply cannot be opened.
             expect_text(s, "F1: Save  F2: Load");
             EXPECT_EQ(s.screen().row_text(0).substr(0, 20), "XBBSLIST.NET line 0 ");
             s.send(kF1);
             expect_text(s, "Not saved: cannot replace the file: it is a directory");
             e2e::editor_to_end(s);
         }},
        {"SendAFifo",
         [](const ScratchBbs& bbs) {
             bbs.configure();
             make_fifo(bbs, "NET/PIPE");
         },
         [](PtySession& s) {
             e2e::title_to_update_menu(s);
             s.send("4");
             expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
             s.send("PIPE\r");
             expect_text(s, "Cannot open NET\\PIPE: is a named pipe.");
             e2e::update_notice_to_end(s);
         }},
    };
}

class SpecialFiles : public ::testing::TestWithParam<size_t> {};

TEST_P(SpecialFiles, NothingWaitsAndNothingIsReplaced) {
    const SpecialFile special = special_files().at(GetParam());
    ScratchBbs bbs;
    special.prepare(bbs);
    PtySession s({QV30_BINARY}, bbs.options());
    special.journey(s);
}

INSTANTIATE_TEST_SUITE_P(, SpecialFiles, ::testing::Range<size_t>(0, special_files().size()),
                         [](const auto& test_info) {
                             return special_files().at(test_info.param).name;
                         });

// Root may read and write any file, so as root qv30 runs without the
// capabilities that bypass file permissions (setpriv drops them from the
// bounding set), as a coordinator's own account would.
std::vector<std::string> qv30_as_a_user() {
    if (::geteuid() != 0) return {QV30_BINARY};
    return {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner",
            QV30_BINARY};
}

// Another user's file in a directory the coordinator may write: the rename
// would replace it, a plain write could not.
bool give_to_another_user(const ScratchBbs& bbs, const std::string& relative) {
    return ::chown((bbs.dir() / relative).c_str(), 65534, 65534) == 0 &&
           ::chmod((bbs.dir() / relative).c_str(), 0644) == 0;
}

TEST(Permissions, AnotherUsersFilesAreNotReplacedAndAnUnreadableListIsTold) {
    if (::geteuid() != 0 && !e2e::fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "another user's file takes root to make";
    if (::geteuid() == 0 && !e2e::fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "root needs setpriv to run qv30 without its file privileges";
    ScratchBbs bbs;
    bbs.configure();
    bbs.put("NET/PQV30.NET", std::string("an earlier packet"));
    bbs.put("NET/TEST.ZIP", std::string(3000, 'z'));
    if (!give_to_another_user(bbs, "NET/BBSLIST.NET") ||
        !give_to_another_user(bbs, "NET/PQV30.NET"))
        GTEST_SKIP() << "another user's file takes root to make";
    ASSERT_EQ(::chmod((bbs.net() / "CONNECT.NET").c_str(), 0), 0);
    const std::string bbslist = bbs.get("NET/BBSLIST.NET");
    const std::string connect = bbs.get("NET/CONNECT.NET");

    PtySession s(qv30_as_a_user(), bbs.options());
    e2e::edit_node_list_unsaved(s);
    s.send(kF1);
    expect_text(s, "Not saved: cannot replace the file: permission denied");
    s.send(kCtrlZ);
    expect_text(s, "Editor  Sub-System");
    s.send("3");  // CONNECT.NET
    expect_text(s, "This file cannot be read (permission denied): F1 will not save over it");
    s.send("typed");
    s.send(kF1);
    expect_text(s, "Not saved: the file cannot be read; save it under another name");
    s.send(kCtrlZ);
    expect_text(s, "Editor  Sub-System");
    s.send("q");
    expect_text(s, "Main Menu");
    s.send("u");
    expect_text(s, "Update  Sub-System");
    s.send("4");
    expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
    s.send("TEST.ZIP\r");
    expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
    s.send("5\r");
    expect_text(s, "Packet not sent: permission denied.");
    e2e::update_notice_to_end(s);

    EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), bbslist);
    EXPECT_EQ(bbs.get("NET/PQV30.NET"), "an earlier packet");
    ASSERT_EQ(::chmod((bbs.net() / "CONNECT.NET").c_str(), 0644), 0);
    EXPECT_EQ(bbs.get("NET/CONNECT.NET"), connect);
}

// Two coordinators on one list: the other one saved while this one edited.
TEST(ChangedOnDisk, F1WritesOverTheOtherSaveOnlyWhenF1Follows) {
    ScratchBbs bbs;
    bbs.configure();
    PtySession s({QV30_BINARY}, bbs.options());
    e2e::edit_node_list_unsaved(s);
    const std::string original = bbs.get("NET/BBSLIST.NET");
    const std::string theirs = "the other coordinator's list\r\n";
    bbs.put("NET/BBSLIST.NET", theirs);

    s.send(kF1);
    expect_text(s, "The file changed on disk since it was loaded: F1 again overwrites it");
    s.send(kRight);
    s.send(kF1);  // not the very next key: asks again
    s.settle();
    EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), theirs);
    s.send(kF1);
    expect_text(s, "F1: Save  F2: Load");
    EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), "X" + original);
    e2e::editor_to_end(s);
}

}  // namespace
