// SIGHUP and SIGTERM reach the real qv30 at a first-run prompt, in the main
// menu, in the editor, at the packet prompts, while the archiver packs and
// while the packet is written. A shell in the same pty runs `stty -g` before the start and after
// the end: the terminal's modes come back exactly, the update archives are
// gone, no temporary file is left in the network directory, and every other
// file is as it was. The same holds when the terminal itself goes away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <set>

#include "sys/exit_codes.h"
#include "tests/e2e/scratch_bbs.h"

namespace {

using e2e::child_of;
using e2e::expect_text;
using e2e::kPatience;
using e2e::PtySession;
using e2e::ScratchBbs;

struct Place {
    const char* name;
    std::function<void(const ScratchBbs&)> prepare;
    // Up to the moment of the signal; the stop hook may be armed on the way.
    std::function<void(PtySession&, const ScratchBbs&)> reach;
};

void full_update_to_node_prompt(PtySession& s) {
    e2e::title_to_update_menu(s);
    s.send("1");
    expect_text(s, "Quorvan:  Compression Complete.  Press Any Key...");
    s.send("x");
    expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
}

std::vector<Place> places() {
    const auto configured = [](const ScratchBbs& bbs) { bbs.configure(); };
    return {
        // On the plain console, before QV30.CFG exists: none is left behind.
        {"FirstRunPrompt", [](const ScratchBbs&) {},
         [](PtySession& s, const ScratchBbs&) { e2e::first_run_to_minor_type(s); }},
        {"MainMenu", configured,
         [](PtySession& s, const ScratchBbs&) { e2e::title_to_main_menu(s); }},
        {"EditorWithUnsavedChange", configured,
         [](PtySession& s, const ScratchBbs&) { e2e::edit_node_list_unsaved(s); }},
        {"NodeNumberPrompt", configured,
         [](PtySession& s, const ScratchBbs&) { full_update_to_node_prompt(s); }},
        {"NodeListPrompt", configured,
         [](PtySession& s, const ScratchBbs&) {
             full_update_to_node_prompt(s);
             s.send("0\r");
             expect_text(s, "Number of Nodes to Update :");
             s.send("3\r2\r");
             expect_text(s, "Enter Node 2 of 3 :");
         }},
        {"Packing", configured,
         [](PtySession& s, const ScratchBbs& bbs) {
             // A partial update first, so an archive of another kind exists.
             e2e::title_to_update_menu(s);
             s.send("2");
             expect_text(s, "Quorvan:  Compression Complete.  Press Any Key...");
             s.send("x");
             expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
             s.send("5\r");
             expect_text(s, "Update  Sub-System");
             bbs.arm_stop("write", ".qv30z-");
             s.send("1");
             ASSERT_TRUE(s.wait_until([&] { return bbs.stopped(); }, kPatience))
                 << s.screen().text();
         }},
        {"PacketWriting",
         [](const ScratchBbs& bbs) {
             bbs.configure();
             bbs.put("NET/PQV30.NET", std::string("an earlier packet"));
             bbs.put("NET/TEST.ZIP", std::string(200000, 'z'));
         },
         [](PtySession& s, const ScratchBbs& bbs) {
             e2e::title_to_update_menu(s);
             bbs.arm_stop("write", "/NET/.qv30-");
             s.send("4");
             expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
             s.send("TEST.ZIP\r");
             expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
             s.send("5\r");
             ASSERT_TRUE(s.wait_until([&] { return bbs.stopped(); }, kPatience))
                 << s.screen().text();
         }},
    };
}

// Every file below the BBS directory with its content.
std::map<std::string, std::string> snapshot(const ScratchBbs& bbs) {
    std::map<std::string, std::string> files;
    for (const auto& e : e2e::fs::recursive_directory_iterator(bbs.dir()))
        if (e.is_regular_file()) {
            const std::string relative = e2e::fs::relative(e.path(), bbs.dir()).string();
            files[relative] = bbs.get(relative);
        }
    return files;
}

// What changed is what the run did on purpose: a packet written before the
// end, the signing key made at the first packing. Archives and temporary
// files are all gone, every other file is as it was.
void expect_nothing_left(const ScratchBbs& bbs, const std::map<std::string, std::string>& before) {
    std::map<std::string, std::string> after = snapshot(bbs);
    for (const char* made : {"NET/PQV30.NET", "QV30.KEY"})
        if (after.count(made) && !before.count(made)) after.erase(made);
    std::set<std::string> changed;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) changed.insert(name);
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) changed.insert(name);
    EXPECT_TRUE(changed.empty()) << "changed, left or lost: " << ::testing::PrintToString(changed);
}

class Signalled : public ::testing::TestWithParam<std::tuple<size_t, int>> {};

TEST_P(Signalled, TerminalModesBackArchivesGoneNoTemporaryFile) {
    const Place place = places().at(std::get<0>(GetParam()));
    const int sig = std::get<1>(GetParam());
    ScratchBbs bbs;
    place.prepare(bbs);
    const std::map<std::string, std::string> before = snapshot(bbs);

    const std::string modes = bbs.stop_dir().string();
    const std::string script = "stty -g > " + modes + "/stty.before; \"$0\"; echo $? > " + modes +
                               "/status; stty -g > " + modes + "/stty.after";
    PtySession s({"/bin/sh", "-c", script, QV30_BINARY}, bbs.options());
    place.reach(s, bbs);
    if (HasFatalFailure()) return;
    pid_t qv30 = -1;
    ASSERT_TRUE(s.wait_until([&] { return (qv30 = child_of(s.pid())) > 0; }, kPatience));

    kill(qv30, sig);
    const auto status = s.wait_exit(kPatience);
    ASSERT_TRUE(status) << "qv30 did not end after signal " << sig << ":\n" << s.screen().text();
    const auto read = [&](const char* name) { return e2e::read_file(bbs.stop_dir() / name); };
    // Hang-up and SIGTERM end alike, through the clean-up.
    EXPECT_EQ(read("status"), std::to_string(sys::kTerminatedExitCode) + "\n");
    EXPECT_FALSE(read("stty.before").empty());
    EXPECT_EQ(read("stty.after"), read("stty.before")) << "terminal modes not restored";

    expect_nothing_left(bbs, before);
}

INSTANTIATE_TEST_SUITE_P(, Signalled,
                         ::testing::Combine(::testing::Range<size_t>(0, places().size()),
                                            ::testing::Values(SIGHUP, SIGTERM)),
                         [](const auto& test_info) {
                             return std::string(places().at(std::get<0>(test_info.param)).name) +
                                    (std::get<1>(test_info.param) == SIGHUP ? "Sighup" : "Sigterm");
                         });

// A real hang-up: the terminal goes away under the program (the window is
// closed, the line drops). It must end at once, without a terminal to
// restore, and clean up as after the signals.
class HungUp : public ::testing::TestWithParam<size_t> {};

TEST_P(HungUp, EndsAndCleansUp) {
    const Place place = places().at(GetParam());
    ScratchBbs bbs;
    place.prepare(bbs);
    const std::map<std::string, std::string> before = snapshot(bbs);
    PtySession s({QV30_BINARY}, bbs.options());
    place.reach(s, bbs);
    if (HasFatalFailure()) return;

    s.hang_up();
    const auto status = s.wait_exit(kPatience);
    ASSERT_TRUE(status) << "qv30 still runs after its terminal went away";
    EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    expect_nothing_left(bbs, before);
}

INSTANTIATE_TEST_SUITE_P(, HungUp, ::testing::Range<size_t>(0, places().size()),
                         [](const auto& test_info) {
                             return std::string(places().at(test_info.param).name);
                         });

}  // namespace
