// The keys a coordinator may press at each wait of the real qv30, from its
// first key on, in an 80 x 25 pty with TERM=xterm-256color and TERM=linux:
// every key is its PC code, an extended key is two codes (its 0 answers the
// wait, its scan code is the next key read), the control keys reach the
// program instead of the terminal (also once a shell has continued it after
// a stop), and keys typed ahead wait for whatever reads next. A shell in the
// same pty runs `stty -g` before and after each run: the terminal's modes
// come back exactly.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "terminal/terminfo.h"
#include "tests/e2e/scratch_bbs.h"
#include "tests/support/bbs_files.h"

namespace {

using e2e::expect_text;
using e2e::kPatience;
using e2e::PtySession;
using e2e::ScratchBbs;
using std::chrono::milliseconds;

const char* const kTerms[] = {"xterm-256color", "linux"};

const char kYesNoPrompt[] = "Configure for this network [Y/N]?";
const char kComplete[] = "Configuration Complete.  Press Any Key...";
const char kCancelled[] = "Cancelled.  QV30.CFG was not written.";

// Keys whose bytes a hex escape would run into.
const std::string kAlt1 = std::string("\x1b") + "1";
const std::string kBackspace = "\x7f";

// Three networks, so that a key can be seen to answer one prompt or two.
void offer_three_networks(const ScratchBbs& bbs) {
    bbs.put("DATA/NETWORKS.DAT",
            test_support::networks_dat(
                {{"AlphaNet", "NET\\", 1}, {"BetaNet", "NET\\", 42}, {"GammaNet", "NET\\", 7}}));
}

size_t offers_shown(const PtySession& s) {
    const std::string text = s.screen().text();
    size_t n = 0;
    for (size_t p = 0; (p = text.find(kYesNoPrompt, p)) != std::string::npos; ++p) ++n;
    return n;
}

enum class Wait { kYesNo, kGroup, kMinorType, kConfigured, kTitle, kCompression };

// Runs qv30 up to `wait`: the first run on a fresh BBS, the rest configured.
void reach(PtySession& s, Wait wait) {
    switch (wait) {
        case Wait::kYesNo:
            expect_text(s, kYesNoPrompt);
            return;
        case Wait::kGroup:
        case Wait::kMinorType:
        case Wait::kConfigured:
            expect_text(s, kYesNoPrompt);
            s.send("y");
            expect_text(s, "Enter your group number, 0 for 'NET' :");
            if (wait == Wait::kGroup) return;
            s.send("5\r");
            expect_text(s, "Enter your minor type (less than 65535):");
            if (wait == Wait::kMinorType) return;
            s.send("5\r");
            expect_text(s, kComplete);
            return;
        case Wait::kTitle:
            expect_text(s, "Press a key to continue.");
            return;
        case Wait::kCompression:
            e2e::title_to_update_menu(s);
            s.send("1");
            expect_text(s, "Quorvan:  Compression Complete.  Press Any Key...");
            return;
    }
}

struct KeyAtWait {
    const char* name;
    Wait at;
    std::string key;           // the bytes the terminal sends ...
    const char* terminfo_key;  // ... or this key of its terminfo entry
    size_t offers;             // Y/N prompts shown afterwards (0: not counted)
    std::string shows;         // what must follow on the screen
    std::string then;          // keys that end the run; none: the key ends it
    int exit_code;
};

// Takes the offered network, answers both numbers and the two waits, quits.
const std::string kFinishFromYesNo = "y1\r2\rxxq";

const KeyAtWait kKeysAtWaits[] = {
    // An extended key's 0 declines one network, its scan code the next.
    {"UpAtYesNo", Wait::kYesNo, "\x1b[A", nullptr, 3, "GammaNet  @7", kFinishFromYesNo, 0},
    {"F1AtYesNo", Wait::kYesNo, "", "kf1", 3, "GammaNet  @7", kFinishFromYesNo, 0},
    {"Alt1AtYesNo", Wait::kYesNo, kAlt1, nullptr, 3, "GammaNet  @7", kFinishFromYesNo, 0},
    {"PgDnAtYesNo", Wait::kYesNo, "\x1b[6~", nullptr, 3, "GammaNet  @7", kFinishFromYesNo, 0},
    // Control keys, Esc and a UTF-8 character are one key each.
    {"CtrlCAtYesNo", Wait::kYesNo, "\x03", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    {"CtrlBackslashAtYesNo", Wait::kYesNo, "\x1c", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    {"CtrlSAtYesNo", Wait::kYesNo, "\x13", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    {"CtrlQAtYesNo", Wait::kYesNo, "\x11", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    {"CtrlZAtYesNo", Wait::kYesNo, "\x1a", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    {"EscAtYesNo", Wait::kYesNo, "\x1b", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    {"Utf8AtYesNo", Wait::kYesNo, "é", nullptr, 2, "BetaNet  @42", kFinishFromYesNo, 0},
    // The numbers are echoed, Backspace edits them, Ctrl-C and Esc leave.
    {"BackspaceAtGroup", Wait::kGroup, "12" + kBackspace + "3\r", nullptr, 0,
     "Enter your group number, 0 for 'NET' : 13", "4\rxxq", 0},
    {"CtrlCAtGroup", Wait::kGroup, "\x03", nullptr, 0, kCancelled, "", 1},
    {"EscAtMinorType", Wait::kMinorType, "\x1b", nullptr, 0, kCancelled, "", 1},
    // F2's 0 answers "Press Any Key...", its scan code the title screen.
    {"F2AtConfigured", Wait::kConfigured, "", "kf2", 0, "Main Menu", "q", 0},
    {"CtrlCAtConfigured", Wait::kConfigured, "\x03", nullptr, 0, "Press a key to continue.", "xq",
     0},
    {"Utf8AtConfigured", Wait::kConfigured, "é", nullptr, 0, "Press a key to continue.", "xq", 0},
    // PgDn's scan code is a "Q": the main menu quits on it.
    {"PgDnAtTitle", Wait::kTitle, "\x1b[6~", nullptr, 0, "Quorvan  Version 3.0", "", 0},
    // The node prompt reads the scan code as its first key.
    {"PgDnAtCompression", Wait::kCompression, "\x1b[6~", nullptr, 0,
     "Enter Node Number to Update, 0 for Multiple Nodes : Q", "\r5\rqq", 0},
};

std::string bytes_of(const KeyAtWait& k, const std::string& term) {
    if (!k.terminfo_key) return k.key;
    terminal::terminfo::load(term.c_str(), -1);
    return terminal::terminfo::string_cap(k.terminfo_key);
}

// What the shell that starts qv30 does when it stops. Without job control
// nothing: qv30 shares the shell's orphaned process group, where a stop
// signal from outside is dropped. With it, what a shell at a prompt does:
// it takes the terminal back in its own modes, says kStoppedNotice, and
// continues qv30 in the foreground (SIGCONT) once a line is typed.
enum class Jobs { kNone, kForeground };
const char kStoppedNotice[] = "qv30 stopped; Enter continues it";

// qv30 between two `stty -g` of the shell that starts it.
class ShellAround {
  public:
    ShellAround(const ScratchBbs& bbs, const std::string& term, Jobs jobs = Jobs::kNone)
        : bbs_(bbs), session_({"/bin/sh", "-c", script(jobs), QV30_BINARY}, bbs.options(term)) {}

    PtySession& session() { return session_; }
    bool ended() const { return e2e::fs::exists(file("status")); }
    // Waits for the end; the exit code and whether the modes came back.
    void expect_end(int exit_code) {
        ASSERT_TRUE(session_.wait_exit(kPatience)) << "qv30 did not end:\n"
                                                   << session_.screen().text();
        EXPECT_EQ(read("status"), std::to_string(exit_code) + "\n") << session_.screen().text();
        EXPECT_FALSE(read("stty.before").empty());
        EXPECT_EQ(read("stty.after"), read("stty.before")) << "terminal modes not restored";
    }

  private:
    std::string script(Jobs jobs) const {
        const std::string before = file("stty.before");
        const std::string run =
            jobs == Jobs::kNone
                ? "\"$0\"; s=$?; "
                : "set -m; \"$0\"; s=$?; while [ $s = " + std::to_string(128 + SIGTSTP) +
                      " ]; do stty $(cat " + before + "); echo '" + kStoppedNotice +
                      "'; read line; fg > /dev/null; s=$?; done; ";
        return "stty -g > " + before + "; " + run + "echo $s > " + file("status") + "; stty -g > " +
               file("stty.after");
    }
    std::string file(const char* name) const { return (bbs_.stop_dir() / name).string(); }
    std::string read(const char* name) const { return e2e::read_file(file(name)); }

    const ScratchBbs& bbs_;
    PtySession session_;
};

class KeyAtEachWait : public ::testing::TestWithParam<std::tuple<size_t, const char*>> {};

TEST_P(KeyAtEachWait, IsItsPcCodes) {
    const KeyAtWait& k = kKeysAtWaits[std::get<0>(GetParam())];
    const std::string term = std::get<1>(GetParam());
    const std::string key = bytes_of(k, term);
    ASSERT_FALSE(key.empty()) << term << " has no " << k.terminfo_key;
    ScratchBbs bbs;
    offer_three_networks(bbs);
    const bool first_run = k.at != Wait::kTitle && k.at != Wait::kCompression;
    if (!first_run) bbs.configure();

    ShellAround shell(bbs, term);
    PtySession& s = shell.session();
    reach(s, k.at);
    if (HasFatalFailure()) return;
    s.send(key);
    expect_text(s, k.shows);
    if (!k.then.empty()) {
        // The run waits here for the next key, nothing more having been read.
        ASSERT_TRUE(s.wait_until([&] { return offers_shown(s) >= k.offers; }, kPatience));
        s.settle();
        EXPECT_TRUE(s.screen().contains(k.shows)) << s.screen().text();
        if (k.offers > 0) {
            EXPECT_EQ(offers_shown(s), k.offers) << s.screen().text();
        }
        EXPECT_FALSE(shell.ended()) << "qv30 ended early:\n" << s.screen().text();
    }
    s.send(k.then);
    shell.expect_end(k.exit_code);
    EXPECT_EQ(bbs.exists("QV30.CFG"), !first_run || k.exit_code == 0);
}

INSTANTIATE_TEST_SUITE_P(, KeyAtEachWait,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kKeysAtWaits)),
                                            ::testing::ValuesIn(kTerms)),
                         [](const auto& test_info) {
                             return std::string(kKeysAtWaits[std::get<0>(test_info.param)].name) +
                                    "_" + e2e::test_name_of(std::get<1>(test_info.param));
                         });

// Stopped from outside at the first prompt, the shell's own modes back
// while it is stopped, and continued: the dialogue takes its raw mode
// again, so Ctrl-C is still a key (it declines the network offered), no
// signal.
TEST(StoppedAndContinued, TakesRawModeAgain) {
    ScratchBbs bbs;
    offer_three_networks(bbs);
    ShellAround shell(bbs, kTerms[0], Jobs::kForeground);
    PtySession& s = shell.session();
    expect_text(s, kYesNoPrompt);
    pid_t qv30 = -1;
    ASSERT_TRUE(s.wait_until([&] { return (qv30 = e2e::child_of(s.pid())) > 0; }, kPatience));
    const auto raw = [&] { return (s.modes().c_lflag & (ICANON | ECHO | ISIG)) == 0; };
    ASSERT_TRUE(raw());

    kill(qv30, SIGTSTP);
    expect_text(s, kStoppedNotice);
    ASSERT_FALSE(raw());
    s.send("\r");
    ASSERT_TRUE(s.wait_until(raw, kPatience)) << "the shell's modes stay after SIGCONT";

    s.send("\x03");
    expect_text(s, "BetaNet  @42");
    s.settle();
    EXPECT_EQ(offers_shown(s), 2u) << s.screen().text();
    EXPECT_FALSE(shell.ended()) << "qv30 ended:\n" << s.screen().text();
    s.send(kFinishFromYesNo);
    shell.expect_end(0);
    EXPECT_TRUE(bbs.exists("QV30.CFG"));
}

// Everything typed at once at the first prompt: the dialogue echoes the
// numbers as it reads them, and the rest reaches the editor as PC keys (the
// Enter splits the line, Alt-1 saves as F1 does).
class TypedAhead : public ::testing::TestWithParam<const char*> {};

TEST_P(TypedAhead, WaitsForWhateverReadsNext) {
    ScratchBbs bbs;
    const std::string list_before = bbs.get("NET/BBSLIST.NET");
    ShellAround shell(bbs, GetParam());
    PtySession& s = shell.session();
    expect_text(s, kYesNoPrompt);
    s.send("y12" + kBackspace + "3\r45\rxxe1a\rb" + kAlt1 + "\x1aqq");
    shell.expect_end(0);
    s.pump(milliseconds(50));
    // The full screen has drawn over the dialogue since; its bytes remain.
    for (const char* echoed : {"Enter your group number, 0 for 'NET' : 12\b \b3\r\n",
                               "Enter your minor type (less than 65535): 45\r\n"})
        EXPECT_NE(s.output().find(echoed), std::string::npos) << echoed;

    const std::string cfg = bbs.get("QV30.CFG");
    ASSERT_EQ(cfg.size(), bbs::quorvan_config_rec::kSize);
    const auto own = bbs::decode_quorvan_config_rec(std::vector<uint8_t>(cfg.begin(), cfg.end()));
    EXPECT_EQ(own.grpnum, 13);
    EXPECT_EQ(own.minortype, 45);
    EXPECT_EQ(bbs.get("NET/BBSLIST.NET"), "a\r\nb" + list_before);
}

INSTANTIATE_TEST_SUITE_P(, TypedAhead, ::testing::ValuesIn(kTerms),
                         [](const auto& test_info) { return e2e::test_name_of(test_info.param); });

}  // namespace
