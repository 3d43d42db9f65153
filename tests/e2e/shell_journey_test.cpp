// The real qv30 in an 80 x 25 pty (TERM=xterm-256color), read back through
// libvterm: the first-run dialogue, the title screen, the main menu and the
// exit screen left on the terminal, each start-up failure, and a terminal
// it cannot use. Without a terminal: a scripted first run, the messages on
// redirected output, --help and --version.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "bbs/records.h"
#include "dos/archive_libraries.h"
#include "signing/fingerprint.h"
#include "signing/key_file.h"
#include "tests/support/bbs_files.h"
#include "tests/support/dead_pid.h"
#include "tests/support/expected_screens.h"
#include "tests/support/pty_harness.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"

// Runs the real qv30 binary and checks what it leaves behind: the screen, its exit code, its
// output streams and the files in its directory. The fixture gives each test its own board
// directory and makes it the current one, which both ways of starting the program depend on. Tests
// that need a screen start a pty session, wait for a prompt, send a key and compare rows or cells.
// The others feed a scripted input file to a plain spawned process and compare its captured
// output. Input files must be written before the program starts, since it looks for them at
// startup.
extern char** environ;

namespace {

using e2e::PtyOptions;
using e2e::PtySession;
using std::chrono::milliseconds;

// The bytes an xterm sends for Page Down.
const char kPgDn[] = "\x1b[6~";

using test_support::Network;

// Order matters: write_networks takes entries from the front, and the prompts come in the same
// order. The numbers reappear in the expected screens as @1 and @42.
const Network kNetworks[] = {
    {"AlphaNet", "NET1\\", 1}, {"BetaNet", "NET2\\", 42}, {"GammaNet", "NET3\\", 7}};

// The data directory named here is why write_networks puts its file under DATA/. The two names are
// also expected in QV30.CFG after a first run.
void write_host(const test_support::ScratchBbs& bbs) {
    bbs.write("CONFIG.DAT", test_support::config_dat("DATA\\", "Demo Board", "The Sysop"));
}

// The count may be 0 to 3, as a larger one would read past kNetworks. Zero still writes a file,
// which is a different case from having no file.
void write_networks(const test_support::ScratchBbs& bbs, size_t count) {
    bbs.write("DATA/NETWORKS.DAT",
              test_support::networks_dat({std::begin(kNetworks), std::begin(kNetworks) + count}));
}

// Centres in 78 columns, not 80: the 19 characters of "Quorvan Version 3.0" get (78 - 19) / 2 = 29
// spaces in front. The text must not be longer than 78, because the unsigned subtraction would
// wrap.
std::string centred(const std::string& text) {
    return std::string((78 - text.size()) / 2, ' ') + text;
}

// Takes the current directory at the time of the call, so the fixture must already have moved into
// the board.
PtyOptions in_bbs() {
    PtyOptions o;
    o.cwd = std::filesystem::current_path().string();
    return o;
}

// Gives -1 both when there is no status and when a signal ended the program, so neither can pass
// for an expected exit code.
int exit_code(std::optional<int> status) {
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Trailing blanks are ignored, leading ones count. On a blank row find_last_not_of gives npos,
// which wraps to 0 when 1 is added, so the row compares equal to "".
bool row_is(const e2e::VtScreen& s, int y, const std::string& text) {
    const std::string row = s.row_text(y);
    return row.substr(0, row.find_last_not_of(' ') + 1) == text;
}

// Every cell shows PC white on blue.
void expect_white_on_blue(const e2e::VtScreen& s) {
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            const e2e::VtCell c = s.cell(x, y);
            // A failed ASSERT leaves this helper at the first wrong cell, which avoids up to 2000
            // reports, but the calling test goes on.
            ASSERT_EQ(c.back, 1) << "cell " << x << "," << y;
            // A blank cell shows no foreground, so its colour is not compared.
            if (!c.utf8.empty() && c.utf8 != " ") {
                ASSERT_EQ(c.pc_fore(), 15) << "cell " << x << "," << y;
            }
        }
    }
}

class ShellJourney : public ::testing::Test {
  protected:
    // Built anew for each test, so no file carries over from one test to the next.
    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
};

// One session runs from the first question to the exit screen. Each key is sent after a wait for
// the text that asks for it, so a step cannot be moved without its wait.
TEST_F(ShellJourney, FirstRunTitleMainMenuAndExitScreen) {
    write_host(bbs);
    write_networks(bbs, 3);
    PtySession s({QV30_BINARY}, in_bbs());
    ASSERT_TRUE(s.wait_for_text("Configure for this network [Y/N]?"));
    s.send("n");
    // Waits for the second network's name and not for the question, because the first network's
    // question is still on the screen and would match at once.
    ASSERT_TRUE(s.wait_for_text("BetaNet  @42"));
    s.send("y");
    ASSERT_TRUE(s.wait_for_text("Enter your group number, 0 for 'NET' :"));
    s.send("abc\r");  // letters are refused and the prompt asked again
    ASSERT_TRUE(s.wait_for_text("That is not a number; please type 0 to 65535."));
    s.send("12 345\r");  // two numbers answer both prompts
    ASSERT_TRUE(s.wait_for_text("Press Any Key..."));
    s.settle();
    // A reference, so the checks further down see the screen as it is then, not a copy of the
    // dialogue.
    const auto& v = s.screen();
    // Row 11 runs on because one input line answered two prompts, so no Enter broke the row. The
    // prompt takes 41 columns and the 39 left hold the text up to "Compl"; the terminal wraps the
    // rest to row 12.
    const std::pair<int, std::string> dialogue[] = {
        {0, ""},
        {1, "QV30.CFG not found.  Creating new configuration file."},
        {2, ""},
        {3, "Network  : AlphaNet  @1"},
        {4, "Configure for this network [Y/N]?"},
        {5, "Network  : BetaNet  @42"},
        {6, "Configure for this network [Y/N]?"},
        {7, "Enter your group number, 0 for 'NET' : abc"},
        {8, "That is not a number; please type 0 to 65535."},
        {9, ""},
        {10, "Enter your group number, 0 for 'NET' : 12 345"},
        {11, "Enter your minor type (less than 65535): Quorvan Version 3.0 Configuration Compl"},
        {12, "ete.  Press Any Key..."},
    };
    for (const auto& [y, text] : dialogue)
        EXPECT_TRUE(row_is(v, y, text)) << y << ": " << v.row_text(y);

    // The whole record is compared, so bytes not set below must be zero, including those after
    // each name.
    std::vector<uint8_t> expected(197, 0);
    std::memcpy(&expected[0], "Demo Board", 10);
    std::memcpy(&expected[51], "The Sysop", 9);
    std::memcpy(&expected[102], "BetaNet", 7);
    std::memcpy(&expected[118], "NET2\\", 5);
    expected[187] = 42;
    expected[189] = 12;
    // Numbers are stored low byte first: 345 is 1 * 256 + 89, so byte 191 holds 89 and byte 192
    // holds 1. The 42 and 12 above fit in their low bytes.
    expected[191] = 345 & 0xff;
    expected[192] = 345 >> 8;
    EXPECT_EQ(bbs.read("QV30.CFG"), expected);

    s.send("x");
    ASSERT_TRUE(s.wait_for_text("[ZQJ] Press a key to continue. [ZQJ]"));
    s.settle();
    EXPECT_TRUE(row_is(v, 0, centred("Quorvan Version 3.0")));
    EXPECT_TRUE(row_is(v, 3, centred("Demo Board  BetaNet  @42")));
    EXPECT_TRUE(row_is(v, 17, centred("[ZQJ] Press a key to continue. [ZQJ]")));
    // Blank rows around the texts show that nothing from the dialogue is left there. Rows 5 to 15
    // are checked for colour alone.
    for (int y : {1, 2, 4, 16, 18, 24}) EXPECT_TRUE(row_is(v, y, "")) << y;
    expect_white_on_blue(v);
    EXPECT_EQ(v.cursor_x(), 0);
    EXPECT_EQ(v.cursor_y(), 18);

    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.settle();
    // Compares all 25 rows, and a row that kMainMenu does not list must be blank. It is a lambda
    // so that the same check can follow each idle key.
    const auto check_menu = [&] {
        for (int y = 0; y < 25; ++y) {
            const auto shown = expected_screens::kMainMenu.find(y);
            EXPECT_TRUE(
                row_is(v, y, shown == expected_screens::kMainMenu.end() ? "" : shown->second))
                << "row " << y << " " << expected_screens::kWhere;
        }
        expect_white_on_blue(v);
        EXPECT_EQ(v.cursor_x(), 11);
        EXPECT_EQ(v.cursor_y(), 18);
    };
    check_menu();

    for (const char* idle : {"5", "\x1b", "\x1b[A"}) {  // a digit, Esc, an arrow key
        s.send(idle);
        // An idle key should change nothing, so there is no new text to wait for; the test lets
        // the output settle and compares the whole menu again.
        s.settle(milliseconds(200));
        SCOPED_TRACE(idle);
        check_menu();
    }

    s.send(kPgDn);  // its scan code 81 is 'Q'
    EXPECT_EQ(exit_code(s.wait_exit()), 0);
    // Reads what the program wrote just before it ended, which may still be waiting in the pty.
    s.pump(milliseconds(50));
    EXPECT_TRUE(row_is(v, 0, centred("Quorvan  Version 3.0")));
    for (int y = 1; y < 25; ++y) EXPECT_TRUE(row_is(v, y, "")) << y;
    // Column 29 is where centred puts the 20 characters: (78 - 20) / 2. The colour must be back to
    // 7 on a background that is no longer blue.
    const e2e::VtCell title = v.cell(29, 0);
    EXPECT_EQ(title.utf8, "Q");
    EXPECT_EQ(title.pc_fore(), 7);
    EXPECT_TRUE(title.back == 0 || title.back == -1);
    EXPECT_EQ(v.cursor_x(), 0);
    EXPECT_EQ(v.cursor_y(), 3);
}

// With QV30.CFG present no network is asked for, so the test writes no NETWORKS.DAT and the first
// key already answers the title screen.
TEST_F(ShellJourney, ExistingConfigurationGoesStraightToTheTitle) {
    write_host(bbs);
    bbs.write("QV30.CFG",
              test_support::qv30_cfg({.boardname = "Board", .name = "Net", .sysnum = 9}));
    PtySession s({QV30_BINARY}, in_bbs());
    ASSERT_TRUE(s.wait_for_text("Board  Net  @9"));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.send("q");
    EXPECT_EQ(exit_code(s.wait_exit()), 0);
}

struct StartupFailure {
    // Becomes the last part of the test's name, so it may hold only characters that googletest
    // accepts there.
    const char* what;
    bool config_dat;
    int networks;  // -1: no NETWORKS.DAT
    // One key for each network's question, sent in this order.
    std::string keys;
    std::string message;
};

class StartupFailures : public ShellJourney,
                        public ::testing::WithParamInterface<StartupFailure> {};

// ---------------------------------------------------------------------------
// A terminal the full screen cannot use: after the configuration step, one
// line that names the cause, and exit code 2.
struct UnusableTerminal {
    const char* what;
    std::string term;  // "" unset
    // Compared with the whole screen, so nothing else may be shown there.
    std::string message;
};

class UnusableTerminals : public ShellJourney,
                          public ::testing::WithParamInterface<UnusableTerminal> {};

// The screen's rows joined again where the terminal wrapped them.
std::string unwrapped(const e2e::VtScreen& s) {
    // Joins the rows with their padding and cuts blanks at the very end only. A space that falls
    // on the wrap is kept, and a second line of output would show up as a gap, so an equal text
    // also proves that there was one line.
    std::string text;
    for (int y = 0; y < s.rows(); ++y) text += s.row_text(y);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_P(UnusableTerminals, NameTheCauseAndExitWithTwo) {
    write_host(bbs);
    // A configuration is in place, so the run meets no question and goes straight to the terminal
    // check.
    bbs.write("QV30.CFG", test_support::qv30_cfg({}));
    // What looks like a killed run's leftover: a start that ends here sweeps nothing.
    const std::string leftover = test_support::dead_runs_stem(".qv30-") + "Ab12Cd";
    bbs.write(leftover, std::vector<uint8_t>{'x'});
    PtyOptions options = in_bbs();
    options.term = GetParam().term;
    PtySession s({QV30_BINARY}, options);
    EXPECT_EQ(exit_code(s.wait_exit()), 2);
    s.pump(milliseconds(50));
    EXPECT_EQ(unwrapped(s.screen()), GetParam().message);
    EXPECT_TRUE(bbs.exists(leftover));
}

// A std::string and not a char array, so that literals can be joined to it with +.
const std::string kSetTerm = "set TERM to xterm-256color or to your terminal's type";

// In the last case the terminal would clear its screen if it obeyed the sequence, and the start of
// the message would be lost. The expected text has the escape byte as "?" and the rest unchanged.
INSTANTIATE_TEST_SUITE_P(
    Shell, UnusableTerminals,
    ::testing::Values(
        UnusableTerminal{"TermUnset", "",
                         "qv30 needs the terminal's type, but TERM is not set; " + kSetTerm + "."},
        UnusableTerminal{
            "Dumb", "dumb",
            "qv30 cannot place the cursor on a terminal of type TERM=\"dumb\"; " + kSetTerm + "."},
        // An escape sequence in TERM is shown, not obeyed.
        UnusableTerminal{"Unknown", "xterm-nosuch\x1b[2J",
                         "qv30 does not know the terminal type TERM=\"xterm-nosuch?[2J\" (no "
                         "terminfo entry); " +
                             kSetTerm + ", or install ncurses-term."}),
    [](const auto& test_info) { return std::string(test_info.param.what); });

// No terminfo database at all (a bare container): the message says so and
// names the package, rather than a TERM that cannot help. The database's
// directories are hidden in a mount namespace of its own.
TEST_F(ShellJourney, NoTerminfoDatabaseNamesWhatIsMissing) {
    if (!test_support::can_mount_tmpfs()) GTEST_SKIP() << "needs to mount (root)";
    write_host(bbs);
    bbs.write("QV30.CFG", test_support::qv30_cfg({}));
    // An empty tmpfs over each directory hides its entries. The -d test passes over directories
    // this system lacks, and exec puts qv30 in the shell's place, so the exit code is its own.
    const std::string hide =
        "for d in /etc/terminfo /lib/terminfo /usr/lib/terminfo /usr/share/terminfo; do "
        "[ -d $d ] && mount -t tmpfs none $d; done; exec '" +
        std::string(QV30_BINARY) + "'";
    PtySession s({"unshare", "-m", "/bin/sh", "-c", hide}, in_bbs());
    EXPECT_EQ(exit_code(s.wait_exit()), 2);
    s.pump(milliseconds(50));
    EXPECT_EQ(unwrapped(s.screen()),
              "qv30 finds no terminfo database to look up the terminal type "
              "TERM=\"xterm-256color\" in; install ncurses-base, or set TERMINFO to a terminfo "
              "directory.");
}

// Started from a terminal with one of its two streams redirected.
TEST_F(ShellJourney, RedirectionNamesTheStreamThatIsNoTty) {
    write_host(bbs);
    bbs.write("QV30.CFG", test_support::qv30_cfg({}));
    const std::string qv30 = std::string("'") + QV30_BINARY + "'";
    const auto message = [](const std::string& stream) {
        return "qv30 needs a terminal: " + stream +
               " is not a tty; run it in a terminal window, without redirection.";
    };
    PtySession input({"/bin/sh", "-c", qv30 + " </dev/null; echo exit=$?"}, in_bbs());
    // The shell goes on after qv30, so its exit code is read from the echoed text and not from the
    // session.
    ASSERT_TRUE(input.wait_for_text("exit=2")) << input.screen().text();
    // Compares the start only, since the echoed exit code follows the message on the screen.
    EXPECT_TRUE(unwrapped(input.screen()).starts_with(message("standard input")))
        << input.screen().text();

    PtySession output({"/bin/sh", "-c", qv30 + " >qv30.out; echo exit=$?"}, in_bbs());
    ASSERT_TRUE(output.wait_for_text("exit=2")) << output.screen().text();
    // The shell echoes after qv30 has ended, so the file is complete once "exit=2" is on the
    // screen.
    const auto out = bbs.read("qv30.out");
    ASSERT_TRUE(out);
    EXPECT_EQ(std::string(out->begin(), out->end()), message("standard output") + "\n");
}

TEST_P(StartupFailures, ShowTheirMessageAndExitWithOne) {
    const StartupFailure& f = GetParam();
    if (f.config_dat) write_host(bbs);
    if (f.networks >= 0) write_networks(bbs, static_cast<size_t>(f.networks));
    PtySession s({QV30_BINARY}, in_bbs());
    // Each key goes once its prompt is shown.
    for (size_t i = 0; i < f.keys.size(); ++i) {
        // Counts the questions on the screen: key i waits for i + 1 of them, so the third key of
        // "n\x1bN" waits for three. Sent together, Esc and N could be read as one Alt key.
        // Questions already answered must stay on the screen for the count to hold.
        ASSERT_TRUE(s.wait_until([&] {
            const std::string t = s.screen().text();
            size_t prompts = 0;
            for (size_t p = 0; (p = t.find("[Y/N]?", p)) != std::string::npos; ++p) ++prompts;
            return prompts > i;
        }));
        s.send(f.keys.substr(i, 1));
    }
    EXPECT_EQ(exit_code(s.wait_exit()), 1);
    s.pump(milliseconds(50));
    EXPECT_TRUE(s.screen().contains(f.message)) << s.screen().text();
    // A first run that fails must leave no configuration, or the next start would skip the
    // questions.
    EXPECT_FALSE(bbs.exists("QV30.CFG"));
}

// The last case refuses three networks with n, Esc and N, so all three keys must count as a no. It
// ends with the same message as an empty list.
INSTANTIATE_TEST_SUITE_P(
    Shell, StartupFailures,
    ::testing::Values(
        StartupFailure{"NoConfigDat", false, -1, "",
                       "Unable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory."},
        StartupFailure{"NoNetworksDat", true, -1, "", "Unable to open NETWORKS.DAT."},
        StartupFailure{"EmptyNetworksDat", true, 0, "", "No Networks Configured."},
        StartupFailure{"NEscNOverThree", true, 3, "n\x1bN", "No Networks Configured."}),
    [](const auto& test_info) { return std::string(test_info.param.what); });

// Runs qv30 with standard input from `input` and standard output and error
// into files; returns its exit code and what it wrote.
struct PlainRun {
    // Stays -1 if the program could not be started or was ended by a signal.
    int code = -1;
    std::string out, err;
};

// Works through three files in the current directory and removes them at the end. The input file
// is written in a block of its own so that it is flushed and closed before the program opens it.
// The call waits for the program without a time limit, so the input must be enough to bring it to
// its end.
PlainRun run_without_terminal(const std::string& input, const std::vector<std::string>& args = {}) {
    const auto dir = std::filesystem::current_path();
    { std::ofstream(dir / ".in", std::ios::binary) << input; }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Carried out in the child before qv30 starts, so the test's own streams stay as they are. The
    // path is a temporary that is gone after this statement; the call keeps its own copy.
    posix_spawn_file_actions_addopen(&actions, 0, (dir / ".in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The pointers refer to the strings in args, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv = {const_cast<char*>(QV30_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    PlainRun r;
    // posix_spawn returns an error number and not -1, so 0 is the one value that means success.
    if (posix_spawn(&pid, QV30_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waiting comes before reading the files, since their content is complete only when the
        // program has ended.
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // A file that cannot be opened gives an empty string.
    const auto slurp = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(".out");
    r.err = slurp(".err");
    // Leaves the directory as the program left it; the help and version test relies on this when
    // it expects an empty one.
    for (const char* name : {".in", ".out", ".err"}) std::filesystem::remove(dir / name);
    return r;
}

TEST_F(ShellJourney, ScriptedFirstRunWithoutTerminal) {
    write_host(bbs);
    write_networks(bbs, 2);
    // Read in order: n refuses AlphaNet, y takes BetaNet, "3 4" and the newline answer both
    // numbers, and k is the key asked for at the end. The program then ends with 2 for want of a
    // terminal, but the configuration is already written.
    const PlainRun r = run_without_terminal("ny3 4\nk");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out,
              "\nQV30.CFG not found.  Creating new configuration file.\n"
              "\nNetwork  : AlphaNet  @1\nConfigure for this network [Y/N]? "
              "\nNetwork  : BetaNet  @42\nConfigure for this network [Y/N]? "
              "\nEnter your group number, 0 for 'NET' : "
              "Enter your minor type (less than 65535): "
              "Quorvan Version 3.0 Configuration Complete.  Press Any Key...\n"
              "qv30 needs a terminal: standard input and output are not a tty; run it in a "
              "terminal window, without redirection.\n");
    const auto cfg = bbs.read("QV30.CFG");
    ASSERT_TRUE(cfg.has_value());
    // Must hold before the bytes are indexed below.
    ASSERT_EQ(cfg->size(), 197u);
    EXPECT_EQ((*cfg)[189], 3);
    EXPECT_EQ((*cfg)[191], 4);
}

// Only a terminal gets the glyphs: a file gets the name's bytes as the
// record holds them.
TEST_F(ShellJourney, RedirectedOutputGetsTheBytesAsTheyAre) {
    write_host(bbs);
    // The name holds a window title sequence and a byte above 127, which a terminal would act on
    // or show as something else.
    bbs.write("DATA/NETWORKS.DAT",
              test_support::networks_dat({{"N\x1b]2;x\x07\x82", "NET1\\", 1}}));
    const PlainRun run = run_without_terminal("n");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("\nNetwork  : N\x1b]2;x\x07\x82  @1\n"), std::string::npos) << run.out;
}

TEST_F(ShellJourney, StartupMessageReachesRedirectedOutput) {
    const PlainRun r = run_without_terminal("");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n");
    EXPECT_EQ(r.err, "");
}

// Standard output a pipe that closes: the write fails, qv30 ends with 1 and
// the terminal's own modes come back, where SIGPIPE would kill it unseen
// (141) and leave the terminal raw.
TEST_F(ShellJourney, ClosedOutputPipeEndsWithOneAndTheTerminalRestored) {
    write_host(bbs);
    write_networks(bbs, 2);
    const std::string qv30 = std::string("'") + QV30_BINARY + "'";
    // A missing file reads as "(none)", so a run that never wrote its status or modes fails the
    // comparison and shows why.
    const auto text = [&](const std::string& name) {
        const auto bytes = bbs.read(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
    };
    EXPECT_EQ(test_support::exit_code_into_closed_pipe({QV30_BINARY, "--help"}), 1);

    // head takes the first byte of the first run and is gone; the next key's
    // output finds the pipe closed.
    PtySession run({"/bin/sh", "-c",
                    "stty -g >modes.before; { " + qv30 +
                        "; echo $? >run.status; } | head -c 1 >/dev/null; "
                        "stty -g >modes.after; echo done"},
                   in_bbs());
    // The program's output goes into the pipe and not to the screen, so the test watches for a
    // file instead. This wait also ensures that the later comparison has real modes to compare
    // with.
    ASSERT_TRUE(run.wait_until([&] { return bbs.exists("modes.before"); }));
    // Gives qv30 time to reach its first question and head time to leave; a key sent too early
    // could find the pipe still open.
    run.settle(milliseconds(300));
    run.send("n");
    ASSERT_TRUE(run.wait_for_text("done")) << run.screen().text();
    ASSERT_TRUE(run.wait_exit());
    EXPECT_EQ(text("run.status"), "1\n");
    EXPECT_EQ(text("modes.after"), text("modes.before"));
    EXPECT_FALSE(bbs.exists("QV30.CFG"));
}

TEST_F(ShellJourney, HelpAndVersionPrintAndEndWithoutTouchingAFile) {
    struct Case {
        std::vector<std::string> args;
        std::string starts_with;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: qv30 [--help | --version | --check [FILE...] | --key]\n"},
        {{"-h"}, "Usage: qv30 [--help | --version | --check [FILE...] | --key]\n"},
        {{"--version"}, "qv30 3.0\nncurses "},
        {{"extra", "--version", "--help"}, "qv30 3.0\n"},  // the first of them counts
    };
    for (const Case& c : cases) {
        const PlainRun r = run_without_terminal("", c.args);
        EXPECT_EQ(r.code, 0) << c.args[0];
        EXPECT_TRUE(r.out.starts_with(c.starts_with)) << r.out;
        EXPECT_EQ(r.err, "");
    }
    const PlainRun help = run_without_terminal("", {"--help"});
    EXPECT_NE(help.out.find("man qv30"), std::string::npos) << help.out;
    const PlainRun version = run_without_terminal("", {"--version"});
    // One library to a line, each with its version; the compression
    // library is whichever the archiver is built on.
    const std::string libraries[] = {"ncurses 6.", "libzip 1.", dos::compression_library_version()};
    std::istringstream lines(version.out);
    std::string line;
    // Passes over the program's own version line, so the loop starts at the first library.
    std::getline(lines, line);
    for (const std::string& library : libraries) {
        ASSERT_TRUE(std::getline(lines, line)) << version.out;
        EXPECT_TRUE(line.starts_with(library)) << line;
    }
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()))
        << "nothing read means no CONFIG.DAT message, nothing written";
}

// --key prints the public key and its fingerprint, making QV30.KEY (0600)
// beside QV30.CFG at the first call; it makes none elsewhere, and a key file
// that is not the coordinator's is one line on standard error.
TEST_F(ShellJourney, KeyPrintsThePublicKeyAndItsFingerprint) {
    const PlainRun nowhere = run_without_terminal("", {"--key"});
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_EQ(nowhere.err,
              "qv30: no QV30.KEY and no QV30.CFG here: run it in the BBS's main directory\n");
    EXPECT_FALSE(bbs.exists("QV30.KEY"));

    { std::ofstream("QV30.CFG") << "cfg"; }
    // QV30.CFG now exists, and that is enough to allow a key here; its content is not a real
    // configuration.
    const PlainRun first = run_without_terminal("", {"--key"});
    EXPECT_EQ(first.code, 0) << first.err;
    const std::string made =
        "Made QV30.KEY, the secret key that signs the updates: keep a copy of it.\n";
    // Must hold before the cut below, as substr throws when the start lies past the end.
    ASSERT_TRUE(first.out.starts_with(made)) << first.out;
    const std::string shown = first.out.substr(made.size());
    // Reads the key back from the file and works out the public half itself, so the printed text
    // is checked against what was really saved.
    const signing::KeyFile key = signing::read_key_file(dos::resolve("QV30.KEY"));
    ASSERT_TRUE(key.key) << key.problem;
    const signing::PublicKey public_key = key.key->public_key();
    EXPECT_EQ(shown, "Public key:  " + signing::key_text(public_key) + "\nFingerprint: " +
                         signing::fingerprint_text(signing::fingerprint_of(public_key)) + "\n");
    EXPECT_EQ(std::filesystem::status("QV30.KEY").permissions(), std::filesystem::perms(0600));
    // Looks for 20 characters of the key file, from offset 16, in the printed text.
    EXPECT_EQ(shown.find(test_support::read_file("QV30.KEY").substr(16, 20)), std::string::npos)
        << "the secret key is never shown";

    const PlainRun again = run_without_terminal("", {"--key"});
    // The same text without the "Made" line shows that the second call used the existing key and
    // made no new one.
    EXPECT_EQ(again.out, shown);

    // Adds read permission for the group, which is enough for qv30 to refuse the key and print
    // nothing on standard output.
    std::filesystem::permissions("QV30.KEY", std::filesystem::perms(0640));
    const PlainRun open_key = run_without_terminal("", {"--key"});
    EXPECT_EQ(open_key.code, 1);
    EXPECT_EQ(open_key.out, "");
    EXPECT_EQ(
        open_key.err,
        "qv30: QV30.KEY is open to others (mode 0640); a secret key must not be (chmod 600)\n");
}

}  // namespace
