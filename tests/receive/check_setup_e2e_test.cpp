// qv30-receive --check-setup on a member's WWIV 5 tree, with every piece
// and without each one in turn: each missing piece is named, and the exit
// is 0 only when all are there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/receive/member_bbs.h"

namespace {

using receive_test::MemberBbs;
using receive_test::ReceiveRun;
namespace fs = std::filesystem;

// Since put truncates, the line given here becomes the whole of eprogs.net and replaces what an
// earlier call wrote. The newline is added here, so callers pass the bare line.
void put_eprogs(const MemberBbs& m, const std::string& line) {
    receive_test::put(m.net() / "eprogs.net", line + "\n");
}

// Each case starts from a fresh tree that is made complete and then spoiled in one way, so the
// message it expects can only come from that one change.
TEST(CheckSetup, TellsEachMissingPieceAndIsReadyOnlyWithAll) {
    struct Case {
        const char* what;
        void (*arrange)(const MemberBbs& m);
        // 0 keeps the user who runs the test; another number needs root, and the case is skipped
        // without it.
        uid_t run_as;
        const char* told;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in
    // arrange. The 12 bytes told for temp7.net are the length of "not a packet", so the two
    // strings change together.
    const Case cases[] = {
        {"every piece", [](const MemberBbs&) {}, 0, "  ready\n"},
        {"no eprogs.net", [](const MemberBbs& m) { fs::remove(m.net() / "eprogs.net"); }, 0,
         "eprogs.net has no line naming qv30-receive"},
        {"a program that is not there",
         [](const MemberBbs& m) { put_eprogs(m, "/nowhere/qv30-receive 7 7"); }, 0,
         "eprogs.net names /nowhere/qv30-receive, which is no program that can run"},
        {"a line whose first minor type is above its second",
         [](const MemberBbs& m) { put_eprogs(m, std::string(QV30_RECEIVE_BINARY) + " 9 1"); }, 0,
         "for minor types 9 to 1, which are none"},
        {"a packet file a run left",
         [](const MemberBbs& m) { receive_test::put(m.net() / "temp7.net", "not a packet"); }, 0,
         "temp7.net was left by a run (12 bytes): the updates network2 adds to it"},
        {"no coordinator's mark",
         [](const MemberBbs& m) {
             receive_test::put(m.net() / "bbslist.net", "@1 *555-555-0001 #9600 \"one\"\r\n");
         },
         0, "bbslist.net marks no node with % or &"},
        {"a pinned key that cannot be read",
         [](const MemberBbs& m) {
             fs::create_directories(m.store() / "keys");
             receive_test::put(m.store() / "keys" / "1.pub", "not a key\n");
         },
         0, "the key pinned for @1 in qv30-receive/keys/1.pub cannot be read"},
        {"no callout.net", [](const MemberBbs& m) { fs::remove(m.net() / "callout.net"); }, 0,
         "there is no callout.net: WWIV's networkc then never reruns network3"},
        {"a network directory of another user",
         [](const MemberBbs& m) { m.open_to_others(0755, 0644); }, 4321,
         "user 4321 may not write newnet.dir/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!receive_test::may_receive_as(c.run_as, c.what)) continue;
        const MemberBbs m;
        // The good line has to be written before arrange runs, because some cases overwrite or
        // remove eprogs.net; the other way round would undo them.
        put_eprogs(m, std::string(QV30_RECEIVE_BINARY) + " 7 7");
        c.arrange(m);
        const ReceiveRun run = m.receive({"--check-setup", ".0"}, {}, c.run_as);
        // Only the first case may exit with 0. A second case that should pass would need this
        // condition widened.
        EXPECT_EQ(run.exit_code, c.run_as == 0 && std::string(c.what) == "every piece" ? 0 : 1)
            << run.output;
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        // The network's heading is expected in failing runs too, so a fault must not end the
        // report before it.
        EXPECT_NE(run.output.find("network .0 TESTNET in newnet.dir/:\n"), std::string::npos)
            << run.output;
    }
}

TEST(CheckSetup, PrintsTheLineToAddWithItsOwnPath) {
    const MemberBbs m;
    const ReceiveRun run = m.receive({"--check-setup"});
    EXPECT_EQ(run.exit_code, 1);
    // With a null buffer realpath allocates the result, so it is freed once line holds a copy. The
    // expected path is the resolved one, with symbolic links followed.
    char* real = ::realpath(QV30_RECEIVE_BINARY, nullptr);
    ASSERT_NE(real, nullptr);
    const std::string line = std::string(real) + " 7 7";
    std::free(real);
    EXPECT_NE(run.output.find("    " + line + "\n"), std::string::npos) << run.output;
    // The line it prints is one it then finds ready.
    put_eprogs(m, line);
    EXPECT_EQ(m.receive({"--check-setup"}).exit_code, 0);
}

}  // namespace
