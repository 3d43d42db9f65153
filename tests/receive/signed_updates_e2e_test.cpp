// Signed updates from end to end: archives packed and signed by the
// coordinator's update service (or signed by hand with a chosen time),
// taken by the real qv30-receive on a copy of a WWIV 5 member's tree, which
// pins the coordinator's key at its first signed update and from then on
// takes only what that key signed.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "bbs/network.h"
#include "console/memory_backend.h"
#include "dos/ascii_case.h"
#include "netfiles/update_contents.h"
#include "signing/fingerprint.h"
#include "signing/key_file.h"
#include "signing/signed_archive.h"
#include "tests/receive/member_bbs.h"
#include "tests/support/run_record.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"
#include "update/packing.h"

namespace {

namespace fs = std::filesystem;
using receive_test::Files;
using receive_test::MemberBbs;
using receive_test::ReceiveRun;

constexpr int64_t kPackedAt = 1798088000;

// The coordinator's lists: node 1 keeps its mark.
const Files kUpdate = {
    {"BBSLIST.NET",
     "~1798091000\r\n@1 % *555-555-0101 #14400 [1] \"The coordinator\"\r\n"
     "@3 *555-555-0103 #14400 [3] \"A member\"\r\n"},
    {"CONNECT.NET", "@1 3=2\r\n@3 1=2\r\n"},
    {"SUBS.LST", "SIGNED 1\r\n"},
};

std::string log_of(const MemberBbs& m) {
    return test_support::read_file(m.store() / "receive.log");
}

std::string fingerprint_of(const signing::SecretKey& key) {
    return signing::fingerprint_text(signing::fingerprint_of(key.public_key()));
}

// `archive` signed as `node`'s update packed at `time`.
std::string signed_by(const std::string& archive, const signing::SecretKey& key, int64_t time,
                      uint16_t node = 1) {
    const test_support::ScratchDir dir("signing");
    dir.write("QVUPDATE.FLU", archive);
    EXPECT_EQ(signing::sign_archive(dos::resolve(dir.at("QVUPDATE.FLU").string()), key, node, time),
              std::nullopt);
    return dir.read("QVUPDATE.FLU");
}

// The member's files as an update left them: names in any case.
std::string member_file(const MemberBbs& m, const std::string& name) {
    for (const auto& e : fs::directory_iterator(m.net()))
        if (dos::equal_ignoring_case(e.path().filename().string(), name))
            return test_support::read_file(e.path());
    return "(missing)";
}

// Each kind of update as the coordinator's qv30 packs it from WWIV 5's
// network directory: a fresh member pins the key QV30.KEY holds and takes
// the lists byte for byte.
TEST(SignedUpdates, EveryKindFromQv30IsTakenByAFreshMemberThatPinsItsKey) {
    const test_support::ScratchBbs coordinator("coordinator",
                                               test_support::ScratchBbs::Cwd::kMovedIn);
    coordinator.copy_wwiv5_network("net");
    coordinator.write("net/subs.lst", "CHANGED 1\r\n");
    coordinator.write("net/subs.1", "TESTSUB 1\r\n");
    coordinator.write("net/fbackhdr.net", "Feedback to the group coordinator\r\n");
    const bbs::RunRecord coordinator_run =
        test_support::coordinator_run_record(coordinator.stored("net"));
    const bbs::Network& network = coordinator_run.network;
    con::ScopedMemoryConsole console;

    for (const netfiles::UpdateContents& contents : netfiles::update_contents()) {
        SCOPED_TRACE(std::string(contents.archive));
        console.keys().type(" ");  // the key after "Compression Complete"
        ASSERT_TRUE(update::pack(contents, coordinator_run));
        const std::string archive =
            test_support::read_file(update::archive_path(contents, network).host());
        const signing::KeyFile key = signing::read_key_file(dos::resolve("QV30.KEY"));
        ASSERT_TRUE(key.key) << key.problem;

        const MemberBbs m;
        m.deliver(m.packet(archive));
        const ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("pinned @1's key, fingerprint " + fingerprint_of(*key.key)),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(test_support::read_file(m.store() / "keys" / "1.pub"),
                  signing::key_text(key.key->public_key()) + "\n");
        for (const netfiles::ArchiverRun run_patterns : contents.runs)
            for (const std::string& name :
                 dos::files_to_pack(update::archiver_request(contents, run_patterns, network)))
                EXPECT_EQ(member_file(m, name), coordinator.text("net/" + name)) << name;
    }
    EXPECT_EQ(fs::status("QV30.KEY").permissions(), fs::perms(0600));
}

class PinnedMember : public ::testing::Test {
  protected:
    // The first signed update pins the key.
    PinnedMember() {
        m.deliver(m.packet(first));
        const ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, 0) << run.output;
    }
    ReceiveRun receive_packet(const std::string& packet) {
        m.deliver(packet);
        return m.receive();
    }

    MemberBbs m;
    signing::SecretKey key = *signing::SecretKey::generate();
    std::string first = signed_by(m.packed(kUpdate), key, kPackedAt);  // the archive taken
};

// The attack of a packet built by hand with the coordinator's node, and
// each change of a signed update on its way: refused, the cause named,
// every list as it was. The coordinator's next update is still taken.
TEST_F(PinnedMember, TakesOnlyWhatThePinnedKeySignedLater) {
    Files changed = kUpdate;
    changed["BBSLIST.NET"] += "@9 *555-555-0109 #14400 [9] \"The attacker\"\r\n";
    changed["CONNECT.NET"] += "@9 1=2\r\n";
    const std::string later = signed_by(m.packed(changed), key, kPackedAt + 60);
    const signing::SecretKey other = *signing::SecretKey::generate();
    const auto flipped = [](std::string s, size_t at) {
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };
    const struct {
        const char* what;
        std::string packet;
        std::string told;
    } cases[] = {
        {"unsigned, from the coordinator's node", m.packet(m.packed(changed)),
         "it is unsigned, and @1's key is pinned (fingerprint " + fingerprint_of(key) + ")"},
        {"a byte of an entry", m.packet(flipped(later, 60)),
         "it is signed, but its signature does not hold"},
        // The last digit of the signed time.
        {"a byte of the comment", m.packet(flipped(later, later.size() - 144)),
         "it is signed, but its signature does not hold"},
        {"another key", m.packet(signed_by(m.packed(changed), other, kPackedAt + 60)),
         "it is signed by another key, fingerprint " + fingerprint_of(other) +
             ", not the one pinned for @1, fingerprint " + fingerprint_of(key) +
             "; if @1 made a new key, check its fingerprint with @1, then --forget-key and "
             "--trust it"},
        {"signed for another node", m.packet(signed_by(m.packed(changed), key, kPackedAt + 60, 2)),
         "it is signed as @2's update, not @1's"},
        {"the first update again, dated later", m.packet(first, 1, 27, 1798099000),
         "it is older: packed 2026-12-24 04:53:20 UTC, not after the last update taken from @1 "
         "(packed 2026-12-24 04:53:20 UTC)"},
    };
    const Files before = m.lists();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReceiveRun run = receive_packet(c.packet);
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find("refused packet 1 from @1: " + c.told), std::string::npos)
            << run.output;
        EXPECT_EQ(m.lists(), before);
    }
    const ReceiveRun run = receive_packet(m.packet(later));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("by @1's pinned key"), std::string::npos) << run.output;
    EXPECT_EQ(member_file(m, "BBSLIST.NET"), changed.at("BBSLIST.NET"));
}

// A second coordinator's node (@2, marked & in the member's own list) with
// no key pinned, while @1's is: a forged update under its number, unsigned
// or signed by the forger's own key, is refused with the --trust that
// would take it, and pins nothing. @2's real update is taken once its
// fingerprint is trusted.
TEST_F(PinnedMember, AnotherCoordinatorIsTakenOnlyOnceItsKeyIsPinned) {
    Files with_second = kUpdate;
    with_second["BBSLIST.NET"] += "@2 & *555-555-0102 #14400 [2] \"The second\"\r\n";
    for (const auto& e : fs::directory_iterator(m.net()))
        if (dos::equal_ignoring_case(e.path().filename().string(), "BBSLIST.NET"))
            receive_test::put(e.path(), with_second.at("BBSLIST.NET"));
    EXPECT_NE(m.receive({"--check-setup"})
                  .output.find("no key is pinned for @2, and this network has another pinned: "
                               "every update from @2 is refused until --trust pins its key"),
              std::string::npos);
    Files forged = with_second;
    forged["BBSLIST.NET"] += "@9 % *555-555-0109 #14400 [9] \"The attacker\"\r\n";
    const signing::SecretKey attacker = *signing::SecretKey::generate();
    const std::string rule =
        ", and no key is pinned for @2 while @1's key is pinned in this network, which then takes "
        "updates only from coordinators with a pinned key; check @2's fingerprint with @2, then "
        "take its updates with qv30-receive --trust ";
    const struct {
        const char* what;
        std::string archive;
        std::string told;
    } cases[] = {
        {"unsigned", m.packed(forged), "it is unsigned" + rule + "FINGERPRINT .0 @2"},
        {"self-signed", signed_by(m.packed(forged), attacker, kPackedAt + 60, 2),
         "it is signed by a key of fingerprint " + fingerprint_of(attacker) + rule +
             fingerprint_of(attacker) + " .0 @2"},
    };
    const Files before = m.lists();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReceiveRun run = receive_packet(m.packet(c.archive, 2));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find("refused packet 1 from @2: " + c.told + "\n"), std::string::npos)
            << run.output;
        EXPECT_EQ(m.lists(), before);
        EXPECT_FALSE(fs::exists(m.store() / "keys" / "2.pub"));
    }

    const signing::SecretKey second = *signing::SecretKey::generate();
    ReceiveRun run = m.receive({"--trust", fingerprint_of(second), ".0", "@2"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    Files next = with_second;
    next["SUBS.LST"] = "SECOND 1\r\n";
    run = receive_packet(m.packet(signed_by(m.packed(next), second, kPackedAt + 120, 2), 2));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("pinned the key itself"), std::string::npos) << run.output;
    EXPECT_EQ(member_file(m, "SUBS.LST"), next.at("SUBS.LST"));

    // Forgetting @2's key leaves @1's: no first use for @2 again.
    run = m.receive({"--forget-key", "@2"});
    EXPECT_NE(run.output.find("other keys are still pinned in this network, so updates from @2 "
                              "are refused until --trust pins its new key"),
              std::string::npos)
        << run.output;
    run = receive_packet(m.packet(signed_by(m.packed(forged), attacker, kPackedAt + 180, 2), 2));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_FALSE(fs::exists(m.store() / "keys" / "2.pub"));
    EXPECT_EQ(member_file(m, "SUBS.LST"), next.at("SUBS.LST"));
}

// A member relays the coordinator's next update to another with its header
// dated a day ahead (the header is not signed): it is taken, being the
// coordinator's, and the coordinator's update after it is still new.
TEST_F(PinnedMember, AnUpdateRelayedUnderADateAheadMakesNoLaterOneOlder) {
    Files relayed = kUpdate;
    relayed["SUBS.LST"] = "RELAYED 1\r\n";
    const auto day_ahead = static_cast<uint32_t>(std::time(nullptr) + 86400);
    ReceiveRun run = receive_packet(
        m.packet(signed_by(m.packed(relayed), key, kPackedAt + 60), 1, 27, day_ahead));
    EXPECT_EQ(run.exit_code, 0) << run.output;

    Files next = kUpdate;
    next["SUBS.LST"] = "NEXT 1\r\n";
    run = receive_packet(m.packet(signed_by(m.packed(next), key, kPackedAt + 120)));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(member_file(m, "SUBS.LST"), next.at("SUBS.LST"));
}

// An older coordinator's unsigned updates are still taken where no key is
// pinned; a key pinned by hand (by its fingerprint) ends that, and the
// first update it signed pins the key itself. --forget-key goes back to
// the first use.
TEST(SignedUpdates, UnsignedIsTakenUntilAKeyIsTrustedByHand) {
    const MemberBbs m;
    const signing::SecretKey key = *signing::SecretKey::generate();
    const auto take = [&m](const std::string& packet) {
        m.deliver(packet);
        return m.receive();
    };
    ReceiveRun run = take(m.packet(m.packed(kUpdate)));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("unsigned update (no key pinned for @1)"), std::string::npos)
        << run.output;

    run = m.receive({"--trust", "not-a-key", ".0", "@1"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(fs::exists(m.store() / "keys" / "1.pub"));
    run = m.receive({"--trust", fingerprint_of(key), ".0", "@1"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("pinned @1's fingerprint " + fingerprint_of(key) + " by hand"),
              std::string::npos)
        << run.output;

    EXPECT_NE(m.receive({"--check-setup"})
                  .output.find("@1's fingerprint is pinned by hand: " + fingerprint_of(key)),
              std::string::npos);

    Files changed = kUpdate;
    changed["SUBS.LST"] = "CHANGED 1\r\n";
    run = take(m.packet(m.packed(changed)));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("it is unsigned, and @1's key is pinned"), std::string::npos)
        << run.output;
    EXPECT_EQ(member_file(m, "SUBS.LST"), kUpdate.at("SUBS.LST"));

    run = take(m.packet(signed_by(m.packed(changed), key, kPackedAt)));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("pinned the key itself"), std::string::npos) << run.output;
    EXPECT_EQ(test_support::read_file(m.store() / "keys" / "1.pub"),
              signing::key_text(key.public_key()) + "\n");
    EXPECT_EQ(member_file(m, "SUBS.LST"), changed.at("SUBS.LST"));
    EXPECT_NE(m.receive({"--check-setup"})
                  .output.find("@1's key is pinned, fingerprint " + fingerprint_of(key)),
              std::string::npos);

    // The coordinator lost his key and made a new one.
    run = m.receive({"--forget-key", "@1"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("forgot the key (fingerprint " + fingerprint_of(key) +
                              ") pinned for @1: no key is pinned in this network now, so it is "
                              "back to first use"),
              std::string::npos)
        << run.output;
    const signing::SecretKey new_key = *signing::SecretKey::generate();
    run = take(m.packet(signed_by(m.packed(kUpdate), new_key, kPackedAt + 60)));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("pinned @1's key, fingerprint " + fingerprint_of(new_key)),
              std::string::npos)
        << run.output;
    EXPECT_EQ(log_of(m).find("QV30-SIG1"), std::string::npos) << "no text of a packet is logged";
}

}  // namespace
