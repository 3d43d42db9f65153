// The real qv30-receive on a copy of a WWIV 5 member's tree, fed packets
// the coordinator's qv30 would send: updates taken in byte for byte, each
// refusal leaving every member file as it was, and a run killed at every
// step leaving each list old or new and whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>

#include "dos/ascii_case.h"
#include "sys/run_lock.h"
#include "tests/receive/hostile_zip.h"
#include "tests/receive/member_bbs.h"
#include "tests/support/run_program.h"

namespace {

using receive_test::Entry;
using receive_test::Files;
using receive_test::MemberBbs;
using receive_test::ReceiveRun;
namespace fs = std::filesystem;

const Files kUpdate = {
    {"BBSLIST.NET",
     "~1798090000\r\n@1 % *555-555-0001 #9600 [1] \"Node one BBS\"\r\n"
     "@2 *555-555-0002 #9600 [2] \"Node two BBS\"\r\n@5 *555-555-0005 #9600 [5] \"Node five\"\r\n"},
    {"CONNECT.NET", "@1 2=1 5=1\r\n@2 1=1\r\n@5 1=1\r\n"},
    {"SUBS.LST", "GENERAL 1\r\n"},
    {"FBACKHDR.NET", "Welcome to the group.\r\n"},
};

std::string log_of(const MemberBbs& m) {
    return test_support::read_file(m.store() / "receive.log");
}

std::string repeated(const std::string& line, size_t times) {
    std::string text;
    text.reserve(line.size() * times);
    for (size_t k = 0; k < times; ++k) text += line;
    return text;
}

size_t count_in(const fs::path& dir) {
    if (!fs::exists(dir)) return 0;
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(TakeIn, AFullUpdateIsWrittenByteForByteWithTheOldListsKept) {
    const MemberBbs m;
    const Files before = m.lists();
    m.deliver(m.packet(m.packed(kUpdate)));
    const std::time_t started = std::time(nullptr);
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 0) << run.output;

    // Not const, because operator[] is used below: a list that is missing then reads as an empty
    // string and fails its comparison instead of throwing.
    Files after = m.lists();
    // Existing files keep their lower-case names; the new one on this
    // WWIV 5 tree gets one too.
    EXPECT_EQ(after["bbslist.net"], kUpdate.at("BBSLIST.NET"));
    EXPECT_EQ(after["connect.net"], kUpdate.at("CONNECT.NET"));
    EXPECT_EQ(after["subs.lst"], kUpdate.at("SUBS.LST"));
    EXPECT_EQ(after["fbackhdr.net"], kUpdate.at("FBACKHDR.NET"));
    // On a case-sensitive file system the update could leave BBSLIST.NET beside bbslist.net. Both
    // counts must be zero, or the member would have two lists of one name.
    EXPECT_EQ(after.count("BBSLIST.NET") + after.count("FBACKHDR.NET"), 0u);
    // Untouched: the member's passwords and the group lists.
    EXPECT_EQ(after["callout.net"], before.at("callout.net"));
    EXPECT_EQ(after["bbslist.1"], before.at("bbslist.1"));
    // The current time, so that WWIV rebuilds its routing.
    struct stat st;
    ASSERT_EQ(::stat((m.net() / "bbslist.net").c_str(), &st), 0);
    // One second of slack, since the clock that stamps files can lag slightly behind time() and
    // st_mtime holds whole seconds.
    EXPECT_GE(st.st_mtime, started - 1);

    EXPECT_FALSE(fs::exists(m.packet_file()));
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(m.store() / "replaced")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(test_support::read_file(kept[0] / "bbslist.net"), before.at("bbslist.net"));
    EXPECT_EQ(test_support::read_file(kept[0] / "connect.net"), before.at("connect.net"));
    // Only files that were overwritten are kept, and the member had no fbackhdr.net before this
    // update.
    EXPECT_FALSE(fs::exists(kept[0] / "fbackhdr.net"));
    EXPECT_NE(run.output.find("took packet 1 from @1"), std::string::npos) << run.output;
    // The log is new in this fresh tree, so it must equal what the run printed, with nothing added
    // or left out.
    EXPECT_EQ(log_of(m), run.output);
}

TEST(TakeIn, EachRefusalLeavesEveryMemberFileAsItWas) {
    struct Case {
        const char* what;
        std::string (*packet)(const MemberBbs&, const std::string& scratch);
        const char* told;
    };
    const Case cases[] = {
        {"a sender without % or &",
         [](const MemberBbs& m, const std::string&) { return m.packet(m.packed(kUpdate), 2); },
         "does not mark @2 as a coordinator"},
        {"../x",
         [](const MemberBbs& m, const std::string& z) {
             return m.packet(
                 receive_test::hostile_zip(z, {{"BBSLIST.NET", "@1 \"x\""}, {"../x", "x"}}));
         },
         "../x"},
        {"/etc/x",
         [](const MemberBbs& m, const std::string& z) {
             return m.packet(receive_test::hostile_zip(z, {{"/etc/x", "x"}}));
         },
         "/etc/x"},
        {"sub/BBSLIST.NET",
         [](const MemberBbs& m, const std::string& z) {
             return m.packet(receive_test::hostile_zip(z, {{"sub/BBSLIST.NET", "@1 \"x\""}}));
         },
         "sub/BBSLIST.NET"},
        {"CALLOUT.NET",
         [](const MemberBbs& m, const std::string&) {
             Files with_callout = kUpdate;
             with_callout["CALLOUT.NET"] = "@1 \"stolen\"\n";
             return m.packet(m.packed(with_callout));
         },
         "CALLOUT.NET"},
        {"a symbolic link",
         [](const MemberBbs& m, const std::string& z) {
             return m.packet(
                 receive_test::hostile_zip(z, {{"BBSLIST.NET", "/etc/passwd", S_IFLNK | 0777}}));
         },
         "link"},
        {"a bad CRC",
         [](const MemberBbs& m, const std::string&) {
             return m.packet(receive_test::with_bad_crc(m.packed(kUpdate)));
         },
         "CRC"},
        {"a zip bomb",
         [](const MemberBbs& m, const std::string&) {
             return m.packet(m.packed({{"BBSLIST.NET", std::string((64 << 20) + 1, '\0')}}));
         },
         "larger than 64 MiB"},
        {"a list with an error",
         [](const MemberBbs& m, const std::string&) {
             Files broken = kUpdate;
             // A line that ends in its phone stops network3.
             broken["BBSLIST.NET"] += "@7 *555-555-0007\r\n";
             return m.packet(m.packed(broken));
         },
         "BBSLIST.NET:5: error"},
        {"a torn packet",
         [](const MemberBbs& m, const std::string&) {
             const std::string p = m.packet(m.packed(kUpdate));
             return p.substr(0, p.size() - 10);
         },
         "torn packet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberBbs m;
        const Files before = m.lists();
        m.deliver(c.packet(m, (m.bbs().parent_path() / "hostile.zip").string()));
        ::chmod(m.packet_file().c_str(), 0600);
        const ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(m.lists(), before);
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        // Kept for the sysop beside the log, no more readable than it came;
        // the packet file is gone.
        ASSERT_EQ(count_in(m.store() / "refused"), 1u);
        const fs::directory_entry kept = *fs::directory_iterator(m.store() / "refused");
        EXPECT_EQ(kept.status().permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(fs::exists(m.packet_file()));
    }
}

// Files that WWIV's network software or qv30 fill, run by hand: not one
// byte of them is taken, moved or removed.
// A few kilobytes of archive inflate to millions of wrong lines: the first
// hundred errors are told, the rest counted, and a list longer than any
// network's is refused before its lines are checked (each finding is held
// in memory: 8 million lines took 2.6 GB).
TEST(TakeIn, ListsOfMillionsOfLinesAreRefusedInAFewLines) {
    const struct {
        const char* what;
        std::string list;
        std::string told;
        size_t most_lines;
    } cases[] = {
        {"three hundred errors",
         "@1 % *555-555-0101 #14400 [1] \"One\"\r\n" + repeated("@x\r\n", 300),
         "and 200 more errors (qv30 --check tells them)", 110},
        {"a list longer than any network's",
         "@1 % *555-555-0101 #14400 [1] \"One\"\r\n" + repeated(";\r\n", size_t{1} << 18),
         "BBSLIST.NET has more than 262144 lines, more than any network's list", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberBbs m;
        const Files before = m.lists();
        m.deliver(m.packet(m.packed({{"BBSLIST.NET", c.list}})));
        const ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, 1) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_LE(static_cast<size_t>(std::count(run.output.begin(), run.output.end(), '\n')),
                  c.most_lines);
        EXPECT_EQ(m.lists(), before);
    }
}

TEST(TakeIn, AFileHoldingPacketsOfOthersIsLeftAsItWas) {
    struct Case {
        const char* what;
        const char* file;  // in the network directory
        std::string (*packets)(const MemberBbs&);
        const char* told;
    };
    const Case cases[] = {
        {"an e-mail and an update in p1-0-0.net", "p1-0-0.net",
         [](const MemberBbs& m) {
             return m.packet("an e-mail\r\n", 2, 2) + m.packet(m.packed(kUpdate));
         },
         "packet 1 (at byte 0) is of main type 2, not 27"},
        {"zeros, then an e-mail and an update in p1-0-0.net", "p1-0-0.net",
         [](const MemberBbs& m) {
             return std::string(240, '\0') + m.packet("an e-mail\r\n", 2, 2) +
                    m.packet(m.packed(kUpdate));
         },
         "packet 1 (at byte 240) is of main type 2, not 27"},
        {"an update of another minor type in temp7.net", "temp7.net",
         [](const MemberBbs& m) {
             std::string other = m.packet(m.packed(kUpdate));
             other[8] = 9;  // the minor type's low byte
             return m.packet(m.packed(kUpdate)) + other;
         },
         "packet 2"},
        {"the coordinator's own pqv30.net", "pqv30.net",
         [](const MemberBbs& m) { return m.packet(m.packed(kUpdate)); },
         "qv30 sends the coordinator's updates from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberBbs m;
        const Files before = m.lists();
        const std::string bytes = c.packets(m);
        receive_test::put(m.net() / c.file, bytes);
        const ReceiveRun run = m.receive({std::string("newnet.dir/") + c.file, ".0"});
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("left as it is"), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(test_support::read_file(m.net() / c.file), bytes);
        Files after = m.lists();
        after.erase(c.file);
        EXPECT_EQ(after, before);
        EXPECT_EQ(count_in(m.store() / "refused"), 0u);
        // A dry run still reads it all.
        EXPECT_EQ(m.receive({"--dry-run", std::string("newnet.dir/") + c.file, ".0"}).exit_code, 1);
    }
}

// Zeros where packets should be (a crash while network2 appended, or a
// file planted to stall the directory) are headers of main type 0, which
// no network software writes: one refusal per run of them, kept as its head
// only, and the updates network2 appends behind them are still taken. A
// file of gigabytes is measured by hand: it is read a piece at a time.
TEST(TakeIn, ZerosAreRefusedAsOneRunAndTheUpdatesBehindThemTaken) {
    const std::string zeros(24 * 16384 * 2 + 240, '\0');  // more than one piece read
    struct Case {
        const char* what;
        std::string (*bytes)(const MemberBbs&, const std::string& zeros);
        int exit_code;
        bool taken;
        size_t refusals;
    };
    const Case cases[] = {
        {"zeros only", [](const MemberBbs&, const std::string& z) { return z; }, 1, false, 1},
        {"zeros, then an update",
         [](const MemberBbs& m, const std::string& z) { return z + m.packet(m.packed(kUpdate)); },
         1, true, 1},
        {"an update between two runs of zeros",
         [](const MemberBbs& m, const std::string& z) {
             return z + m.packet(m.packed(kUpdate)) + z.substr(0, 48);
         },
         1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberBbs m;
        const Files before = m.lists();
        m.deliver(c.bytes(m, zeros));
        const ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        size_t refusals = 0;
        for (size_t at = 0; (at = run.output.find("not packets", at)) != std::string::npos; ++at)
            ++refusals;
        EXPECT_EQ(refusals, c.refusals) << run.output;
        EXPECT_NE(run.output.find("refused bytes 0 to " + std::to_string(zeros.size() - 1) + ": " +
                                  std::to_string(zeros.size() / 24) + " headers of main type 0"),
                  std::string::npos)
            << run.output;
        EXPECT_LE(std::count(run.output.begin(), run.output.end(), '\n'), 16) << run.output;
        EXPECT_FALSE(fs::exists(m.packet_file())) << run.output;
        if (c.taken)
            EXPECT_EQ(m.lists()["bbslist.net"], kUpdate.at("BBSLIST.NET")) << run.output;
        else
            EXPECT_EQ(m.lists(), before);
        EXPECT_EQ(count_in(m.store() / "refused"), c.refusals);
        for (const auto& e : fs::directory_iterator(m.store() / "refused"))
            EXPECT_EQ(test_support::read_file(e.path()).find_first_not_of('\0'), std::string::npos);
    }
}

TEST(TakeIn, APacketFileThatIsASymbolicLinkIsNotFollowed) {
    const MemberBbs m;
    const fs::path elsewhere = m.bbs() / "secret.net";
    receive_test::put(elsewhere, m.packet(m.packed(kUpdate)));
    ::chmod(elsewhere.c_str(), 0600);
    fs::create_symlink(elsewhere, m.packet_file());
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("symbolic link"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_symlink(m.packet_file()));
    EXPECT_EQ(count_in(m.store() / "refused"), 0u);
}

// A name made to look like log lines and to move the terminal's cursor:
// the log has one line per event and no raw control byte.
TEST(TakeIn, NamesFromTheArchiveReachTheLogEscaped) {
    const MemberBbs m;
    const std::string forged = "BBSLIST.NET\n2027-01-04 09:00:00 took packet 1\x1b[2J\r\x9b";
    m.deliver(m.packet(receive_test::hostile_zip((m.bbs().parent_path() / "hostile.zip").string(),
                                                 {{forged, "@1 \"x\""}})));
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::string log = log_of(m);
    EXPECT_EQ(log, run.output);
    EXPECT_NE(log.find("BBSLIST.NET\\x0a2027-01-04 09:00:00 took packet 1\\x1b[2J\\x0d\\x9b"),
              std::string::npos)
        << log;
    for (const char c : log) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7f)) << static_cast<int>(byte);
    }
    // Every line is one of this run's, dated.
    for (size_t at = 0; at < log.size(); at = log.find('\n', at) + 1)
        EXPECT_EQ(log.compare(at, 3, "202"), 0) << log.substr(at);
}

// WWIV 5 on Linux opens bbslist.net only: a stray BBSLIST.NET beside it is
// never what an update is written to.
TEST(TakeIn, OnAWwiv5TreeTheListGoesToTheNameWwivOpens) {
    const MemberBbs m;
    receive_test::put(m.net() / "BBSLIST.NET", "a stray copy\r\n");
    m.deliver(m.packet(m.packed(kUpdate)));
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(test_support::read_file(m.net() / "bbslist.net"), kUpdate.at("BBSLIST.NET"));
    EXPECT_EQ(test_support::read_file(m.net() / "BBSLIST.NET"), "a stray copy\r\n");
    EXPECT_NE(run.output.find("left BBSLIST.NET alone: WWIV reads bbslist.net"), std::string::npos)
        << run.output;
}

TEST(TakeIn, TwoUpdatesInOnePacketFileAreAppliedInOrder) {
    const MemberBbs m;
    Files second = kUpdate;
    // The extra @6 line is only in the second update, so finding it proves that the second was
    // applied last. SUBS.LST is only in the first, so finding that proves the first was applied as
    // well and that an update leaves lists it does not carry alone.
    second["BBSLIST.NET"] += "@6 *555-555-0006 #9600 [6] \"Node six\"\r\n";
    second.erase("SUBS.LST");
    m.deliver(m.packet(m.packed(kUpdate)));
    m.deliver(m.packet(m.packed(second)));
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    Files after = m.lists();
    EXPECT_EQ(after["bbslist.net"], second.at("BBSLIST.NET"));
    EXPECT_EQ(after["subs.lst"], kUpdate.at("SUBS.LST"));
    EXPECT_EQ(
        std::distance(fs::directory_iterator(m.store() / "replaced"), fs::directory_iterator()), 2);
}

TEST(TakeIn, EachUpdateIsTakenOnceAndNoOlderOneAfterANewer) {
    const MemberBbs m;
    Files later = kUpdate;
    later["BBSLIST.NET"] += "@6 *555-555-0006 #9600 [6] \"Node six\"\r\n";
    const std::string a = m.packet(m.packed(kUpdate));
    const std::string b = m.packet(m.packed(later));
    m.deliver(a);
    EXPECT_EQ(m.receive().exit_code, 0);
    m.deliver(b);
    EXPECT_EQ(m.receive().exit_code, 0);
    const Files with_b = m.lists();
    EXPECT_EQ(with_b.at("bbslist.net"), later.at("BBSLIST.NET"));

    // A again, as a replay or a refused packet fed back in: older than B.
    m.deliver(a);
    const ReceiveRun replay = m.receive();
    EXPECT_EQ(replay.exit_code, 1) << replay.output;
    EXPECT_NE(replay.output.find("older than the last update taken from @1"), std::string::npos)
        << replay.output;
    EXPECT_EQ(m.lists(), with_b);
    EXPECT_EQ(count_in(m.store() / "refused"), 1u);
    EXPECT_FALSE(fs::exists(m.packet_file()));

    // B itself again: taken once, nothing changes.
    m.deliver(b);
    const ReceiveRun again = m.receive();
    EXPECT_EQ(again.exit_code, 0) << again.output;
    EXPECT_NE(again.output.find("taken already; nothing changes"), std::string::npos)
        << again.output;
    EXPECT_EQ(m.lists(), with_b);
    EXPECT_EQ(count_in(m.store() / "replaced"), 2u);
    EXPECT_NE(test_support::read_file(m.store() / "taken").find("@1 daten="), std::string::npos);
}

TEST(TakeIn, AnUpdateDatedYearsAheadIsRefusedAndTheRealOnesStillComeIn) {
    const MemberBbs m;
    const Files before = m.lists();
    Files future = kUpdate;
    future["BBSLIST.NET"] += "@6 *555-555-0006 #9600 [6] \"Node six\"\r\n";
    m.deliver(m.packet(m.packed(future), 1, 27, 3'999'999'999));  // in 2096
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("2096"), std::string::npos) << run.output;
    EXPECT_EQ(m.lists(), before);
    m.deliver(m.packet(m.packed(kUpdate)));
    EXPECT_EQ(m.receive().exit_code, 0);
    EXPECT_EQ(m.lists().at("bbslist.net"), kUpdate.at("BBSLIST.NET"));
}

// The backups are named by this system's clock and a sequence: what a
// sender dates cannot wipe them, an update that changes nothing takes no
// slot, and the latest ten take-ins are kept.
TEST(TakeIn, BackupsKeepTheLastTenTakeInsThatReplacedSomething) {
    const MemberBbs m;
    const fs::path list = m.net() / "bbslist.net";
    ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
    std::vector<std::string> versions = {test_support::read_file(list)};
    for (int k = 1; k <= 12; ++k) {
        Files next = kUpdate;
        next["BBSLIST.NET"] += "@" + std::to_string(100 + k) + " *555-555-0100 #9600 \"N\"\r\n";
        versions.push_back(next.at("BBSLIST.NET"));
        m.deliver(m.packet(m.packed(next)));
        ASSERT_EQ(m.receive().exit_code, 0);
    }
    // The same lists again, and ten updates dated 2096: no slot.
    Files same = kUpdate;
    same["BBSLIST.NET"] = versions.back();
    m.deliver(m.packet(m.packed(same)));
    const ReceiveRun unchanged = m.receive();
    EXPECT_EQ(unchanged.exit_code, 0) << unchanged.output;
    EXPECT_NE(unchanged.output.find("replaced no list"), std::string::npos) << unchanged.output;
    for (int k = 0; k < 10; ++k)
        m.deliver(m.packet(m.packed(kUpdate), 1, 27, 3'999'999'000 + static_cast<uint32_t>(k)));
    EXPECT_EQ(m.receive().exit_code, 1);

    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(m.store() / "replaced"))
        kept.push_back(e.path().filename().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 10u);
    for (size_t k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE(kept[k]);
        // Take-in 3 to 12, each holding the list the one before it left.
        char sequence[24];
        std::snprintf(sequence, sizeof sequence, "%06zu-", k + 3);
        EXPECT_TRUE(kept[k].starts_with(sequence));
        const fs::path copy = m.store() / "replaced" / kept[k] / "bbslist.net";
        EXPECT_EQ(test_support::read_file(copy), versions[k + 2]);
        struct stat st;
        ASSERT_EQ(::stat(copy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_EQ(test_support::read_file(list), versions.back());
}

TEST(TakeIn, RefusedPacketsStayUnderTheirCap) {
    const MemberBbs m;
    const std::string four_mib(4 << 20, 'x');
    for (int k = 0; k < 30; ++k) m.deliver(m.packet(four_mib + std::to_string(k), 2));
    const std::string last = m.packet(std::string(20 << 20, 'y'), 2);
    m.deliver(last);
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find("kept the first 65536 bytes of the refused packet (of " +
                              std::to_string(last.size()) + ")"),
              std::string::npos)
        << run.output.substr(run.output.size() - 400);
    uint64_t total = 0;
    size_t whole = 0;
    std::string head;
    for (const auto& e : fs::directory_iterator(m.store() / "refused")) {
        total += e.file_size();
        if (e.path().extension() == ".net") ++whole;
        if (e.path().extension() == ".head") head = test_support::read_file(e.path());
    }
    EXPECT_LE(total, uint64_t{64} << 20);
    EXPECT_GE(whole, 14u);  // the latest ones
    EXPECT_EQ(head, last.substr(0, 65536));
    EXPECT_FALSE(fs::exists(m.packet_file()));
}

// Each refused packet is a few lines of the log, from anyone: a log of
// 8 MiB is set aside as receive.log.old, the one before it gone.
TEST(TakeIn, TheLogIsSetAsideWhenLarge) {
    const MemberBbs m;
    const fs::path log = m.store() / "receive.log";
    fs::create_directories(m.store());
    receive_test::put(log.string() + ".old", "the oldest lines\n");
    receive_test::put(log, "old lines\n");
    fs::resize_file(log, uint64_t{8} << 20);
    m.deliver(m.packet("from no coordinator", 2));
    EXPECT_EQ(m.receive().exit_code, 1);
    EXPECT_EQ(fs::file_size(log.string() + ".old"), uint64_t{8} << 20);
    EXPECT_LT(fs::file_size(log), 4096u);
    EXPECT_NE(test_support::read_file(log).find("refused packet 1 from @2"), std::string::npos);
}

// A refused packet fed in again from refused/, as the sysop may once the
// reason is mended: refused again, it stays (it is the only copy); taken,
// it goes.
TEST(TakeIn, ARefusedPacketFedInAgainStaysUntilTaken) {
    const MemberBbs m;
    m.deliver(m.packet(m.packed(kUpdate), 3));
    EXPECT_EQ(m.receive().exit_code, 1);
    ASSERT_EQ(count_in(m.store() / "refused"), 1u);
    const fs::path kept = fs::directory_iterator(m.store() / "refused")->path();
    const std::string bytes = test_support::read_file(kept);
    const std::string file = "newnet.dir/qv30-receive/refused/" + kept.filename().string();

    ReceiveRun run = m.receive({file, ".0"});
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("stays where it is, refused again"), std::string::npos) << run.output;
    EXPECT_EQ(test_support::read_file(kept), bytes);

    receive_test::put(m.net() / "bbslist.net",
                      "@1 % *555-555-0101 #14400 [1] \"One\"\r\n"
                      "@3 % *555-555-0103 #14400 [3] \"Three\"\r\n");
    run = m.receive({file, ".0"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TakeIn, AnotherFileIsKeptWholeUnderANewName) {
    const MemberBbs m;
    const Files before = m.lists();
    m.deliver(m.packet("a newsletter, no archive\r\n"));
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    Files after = m.lists();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The test does not know the new name, so it looks for the one file that was not there before.
    // The size check above makes sure that there is exactly one.
    for (const auto& [name, text] : after) {
        if (!before.contains(name)) {
            EXPECT_EQ(text, "a newsletter, no archive\r\n") << name;
        }
    }
}

// Anyone can send another file under the coordinator's node (it is not
// signed): beyond a hundred files or 64 MiB waiting in the network
// directory, it is refused, and kept once the sysop has made room.
TEST(TakeIn, OtherFilesWaitingForTheSysopStayUnderTheirCap) {
    const struct {
        const char* what;
        void (*fill)(const fs::path& netdir);
    } cases[] = {
        {"a hundred files",
         [](const fs::path& netdir) {
             for (int k = 0; k < 100; ++k)
                 receive_test::put(netdir / ("received-" + std::to_string(k) + ".dat"), "x");
         }},
        {"64 MiB",
         [](const fs::path& netdir) {
             receive_test::put(netdir / "received-big.dat", "x");
             fs::resize_file(netdir / "received-big.dat", uint64_t{64} << 20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberBbs m;
        c.fill(m.net());
        const std::string packet = m.packet("a newsletter, no archive\r\n");
        m.deliver(packet);
        ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find("does not fit beside the"), std::string::npos) << run.output;
        EXPECT_EQ(count_in(m.store() / "refused"), 1u);
        EXPECT_FALSE(fs::exists(m.packet_file()));

        for (const auto& e : fs::directory_iterator(m.net()))
            if (e.path().filename().string().starts_with("received-")) fs::remove(e.path());
        m.deliver(packet);
        run = m.receive();
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("a file of 26 bytes, as received-"), std::string::npos)
            << run.output;
    }
}

TEST(TakeIn, OwnerGroupAndModeOfAReplacedListAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the list another owner";
    const MemberBbs m;
    const fs::path list = m.net() / "bbslist.net";
    // Owner and group differ from each other and from root's 0, so a swapped pair or a list
    // recreated under the running user would show.
    ASSERT_EQ(::chown(list.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(list.c_str(), 0640), 0);
    m.deliver(m.packet(m.packed(kUpdate)));
    EXPECT_EQ(m.receive().exit_code, 0);
    struct stat st;
    ASSERT_EQ(::stat(list.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    // The mask removes the file type bits, which st_mode holds besides the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test_support::read_file(list), kUpdate.at("BBSLIST.NET"));
}

// A list behind a symbolic link, with a second hard link, or of another
// user: written as qv30's editor writes it, the link and the owner kept.
TEST(TakeIn, ListsAreWrittenThroughLinksAndKeepTheirOwner) {
    struct Case {
        const char* what;
        void (*arrange)(const MemberBbs& m);
        uid_t run_as;
        void (*check)(const MemberBbs& m);
    };
    const Case cases[] = {
        {"a symbolic link to a list elsewhere",
         [](const MemberBbs& m) {
             fs::create_directories(m.bbs() / "lists");
             fs::rename(m.net() / "bbslist.net", m.bbs() / "lists" / "bbslist.net");
             fs::create_symlink("../lists/bbslist.net", m.net() / "bbslist.net");
         },
         0,
         [](const MemberBbs& m) {
             EXPECT_TRUE(fs::is_symlink(m.net() / "bbslist.net"));
             EXPECT_EQ(test_support::read_file(m.bbs() / "lists" / "bbslist.net"),
                       kUpdate.at("BBSLIST.NET"));
             EXPECT_EQ(test_support::count_entries_starting(m.bbs() / "lists", ".qv30-"), 0);
         }},
        {"a second hard link",
         [](const MemberBbs& m) {
             fs::create_hard_link(m.net() / "bbslist.net", m.bbs() / "bbslist.copy");
         },
         0,
         [](const MemberBbs& m) {
             EXPECT_EQ(fs::hard_link_count(m.net() / "bbslist.net"), 2u);
             EXPECT_EQ(test_support::read_file(m.bbs() / "bbslist.copy"),
                       kUpdate.at("BBSLIST.NET"));
         }},
        {"root's list that anyone may write, taken in by another user",
         [](const MemberBbs& m) {
             m.open_to_others(0777, 0666);
             ::chown(m.packet_file().c_str(), 4321, 4321);
         },
         4321,
         [](const MemberBbs& m) {
             struct stat st;
             ASSERT_EQ(::stat((m.net() / "bbslist.net").c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, 0u);
             EXPECT_EQ(st.st_mode & 07777, 0666u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!receive_test::may_receive_as(c.run_as, c.what)) continue;
        const MemberBbs m;
        m.deliver(m.packet(m.packed(kUpdate)));
        c.arrange(m);
        const ReceiveRun run = m.receive({"newnet.dir/temp7.net", ".0"}, {}, c.run_as);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(test_support::read_file(m.net() / "bbslist.net"), kUpdate.at("BBSLIST.NET"));
        c.check(m);
        EXPECT_EQ(test_support::count_entries_starting(m.net(), ".qv30-"), 0);
    }
}

TEST(TakeIn, WaitsForTheNextRunWhileTheNetworkDirectoryIsLocked) {
    const MemberBbs m;
    const Files before = m.lists();
    m.deliver(m.packet(m.packed(kUpdate)));
    // As a qv30 at work in the network directory holds it (each test runs
    // in a process of its own, so the lock ends with this one).
    ASSERT_TRUE(sys::take_run_lock((m.net() / "QV30.LCK").string()).taken);
    const ReceiveRun run = m.receive();
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("left for the next run"), std::string::npos) << run.output;
    EXPECT_EQ(m.lists(), before);
    // The packet file must survive a run that could not get the lock, since the next run takes the
    // update from it.
    EXPECT_TRUE(fs::exists(m.packet_file()));
}

// A fault of this system is no fault of the update: the packet file stays,
// nothing is refused, and the run after the fault is mended takes it in.
TEST(TakeIn, ALocalFaultLeavesTheFileForTheNextRun) {
    struct Case {
        const char* what;
        // Makes the fault; gives back what mends it.
        std::function<std::function<void()>(const MemberBbs&)> fault;
        const char* told;
    };
    const Case cases[] = {
        {"a read-only bbslist.net",
         [](const MemberBbs& m) {
             const fs::path list = m.net() / "bbslist.net";
             ::chmod(list.c_str(), 0444);
             return std::function<void()>([list] { ::chmod(list.c_str(), 0644); });
         },
         "read-only"},
        {"a full disk",
         [](const MemberBbs& m) {
             // The filler takes every block the packet file left.
             const fs::path filler = m.net() / "filler";
             std::ofstream out(filler, std::ios::binary);
             const std::string block(4096, 'x');
             const auto n = static_cast<std::streamsize>(block.size());
             while (out.write(block.data(), n)) {
             }
             out.close();
             for (int k = 0; k < 64; ++k) std::ofstream(m.net() / ("f" + std::to_string(k))) << 'x';
             return std::function<void()>([filler] { fs::remove(filler); });
         },
         "no space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemberBbs m;
        std::optional<test_support::ScratchMount> small_disk;
        if (std::string(c.what) == "a full disk") {
            if (!test_support::can_mount_tmpfs()) {
                std::cout << "skipped " << c.what << ": no tmpfs can be mounted here\n";
                continue;
            }
            const fs::path saved = m.bbs() / "saved";
            fs::rename(m.net(), saved);
            small_disk.emplace(m.net(), "size=512k");
            ASSERT_TRUE(small_disk->mounted());
            fs::copy(saved, m.net(), fs::copy_options::recursive);
            fs::create_directories(m.store() / "replaced");
            fs::create_directories(m.store() / "refused");
        }
        m.deliver(m.packet(m.packed(kUpdate)));
        const std::string packets = test_support::read_file(m.packet_file());
        const std::function<void()> mend = c.fault(m);
        const Files before = m.lists();
        const ReceiveRun run = m.receive();
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find(c.told), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("left for the next run"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("refused"), std::string::npos) << run.output;
        EXPECT_EQ(m.lists(), before);
        EXPECT_EQ(test_support::read_file(m.packet_file()), packets);
        mend();
        const ReceiveRun next = m.receive();
        EXPECT_EQ(next.exit_code, 0) << next.output;
        EXPECT_EQ(m.lists().at("bbslist.net"), kUpdate.at("BBSLIST.NET"));
        EXPECT_FALSE(fs::exists(m.packet_file()));
    }
}

TEST(TakeIn, ADryRunChangesNothing) {
    const MemberBbs m;
    m.deliver(m.packet(m.packed(kUpdate)));
    const Files before = m.lists();
    const std::string packets = test_support::read_file(m.packet_file());
    const ReceiveRun run = m.receive({"--dry-run", "newnet.dir/temp7.net", ".0"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // What each file would become, in lines.
    EXPECT_NE(run.output.find("would write fbackhdr.net: new, 1 line\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("would write subs.lst: changed, 1 line added, "), std::string::npos)
        << run.output;
    EXPECT_EQ(m.lists(), before);
    EXPECT_EQ(test_support::read_file(m.packet_file()), packets);
    EXPECT_FALSE(fs::exists(m.store()));

    // Once it is in, the same lists again change nothing.
    ASSERT_EQ(m.receive().exit_code, 0);
    m.deliver(m.packet(m.packed(kUpdate)));
    const ReceiveRun same = m.receive({"--dry-run", "newnet.dir/temp7.net", ".0"});
    EXPECT_NE(same.output.find("bbslist.net is the same; nothing to write"), std::string::npos)
        << same.output;
    EXPECT_EQ(same.output.find("would write"), std::string::npos) << same.output;
}

// What the man page promises: "the log says which", also for a run that
// could not start, once the network's qv30-receive/ is there.
TEST(TakeIn, AWrongCommandLineAndAMissingNetworkReachTheLog) {
    const MemberBbs m;
    m.deliver(m.packet(m.packed(kUpdate)));
    fs::create_directories(m.store());
    const ReceiveRun wrong = m.receive({"newnet.dir/temp7.net", "7"});
    EXPECT_EQ(wrong.exit_code, 1);
    const ReceiveRun missing = m.receive({"newnet.dir/temp7.net", ".5"});
    EXPECT_EQ(missing.exit_code, 1);
    const std::string log = log_of(m);
    EXPECT_NE(log.find("a wrong command line: the network is given as .N, not as 7"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("there is no network .5"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(m.packet_file()));
}

TEST(TakeIn, FindsTheFileWhereNetwork2LeftOutTheSeparator) {
    const MemberBbs m;
    // The network directory stored without its trailing separator, as
    // network2 then names the file.
    const fs::path json = m.bbs() / "data" / "networks.json";
    std::string text = test_support::read_file(json);
    // The 13 characters are the ten of newnet.dir, the slash and the two quotes; the replacement
    // drops the slash. If the fixture no longer held this text, find would return npos and replace
    // would throw, so the test cannot go on with an unchanged file.
    text.replace(text.find("\"newnet.dir/\""), 13, "\"newnet.dir\"");
    receive_test::put(json, text);
    fs::remove(m.bbs() / "data" / "networks.dat");
    m.deliver(m.packet(m.packed(kUpdate)));
    // The dry runs come first because they leave the packet file in place for the real run below.
    // The second form has no ".0", so the network must be found from the directory name that runs
    // straight into the file name.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--dry-run", "newnet.dirtemp7.net", ".0"}, {"--dry-run", "newnet.dirtemp7.net"}}) {
        const ReceiveRun run = m.receive(args);
        EXPECT_EQ(run.exit_code, 0) << run.output;
    }
    EXPECT_EQ(m.receive({"newnet.dirtemp7.net", ".0"}).exit_code, 0);
    EXPECT_EQ(m.lists()["bbslist.net"], kUpdate.at("BBSLIST.NET"));
}

// SIGKILL before each call that changes a file, one run per step: every
// list is then the old one or the new one, whole, and the next run takes
// the update in.
TEST(TakeIn, AKillAtEveryStepLeavesEachListOldOrNewAndTheNextRunCompletes) {
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string asan_options = std::string("ASAN_OPTIONS=") +
                                     (asan ? std::string(asan) + ":" : "") +
                                     "verify_asan_link_order=0";
    // Also with a bbslist.net of two hard links, which is written in place:
    // killed during that write it may be neither, but the record still never
    // names the update before it is new, and the next run completes it.
    for (const bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "bbslist.net hard-linked" : "plain lists");
        int killed = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(step);
            const MemberBbs m;
            if (hard_linked) fs::create_hard_link(m.net() / "bbslist.net", m.bbs() / "link");
            const Files before = m.lists();
            m.deliver(m.packet(m.packed(kUpdate)));
            const ReceiveRun run =
                m.receive({"newnet.dir/temp7.net", ".0"},
                          {std::string("LD_PRELOAD=") + QV30_KILL_SHIM,
                           "QV30_KILL_AT=" + std::to_string(step), asan_options});
            if (run.signal != SIGKILL) {
                EXPECT_EQ(run.exit_code, 0) << run.output;
                break;
            }
            ++killed;
            for (const auto& [name, text] : m.lists()) {
                if (name.starts_with(".qv30-")) continue;  // a temporary file, never a list
                if (hard_linked && name == "bbslist.net") continue;
                const auto archived = std::find_if(
                    kUpdate.begin(), kUpdate.end(),
                    [&](const auto& u) { return dos::equal_ignoring_case(u.first, name); });
                const bool is_old = before.contains(name) && before.at(name) == text;
                const bool is_new = archived != kUpdate.end() && archived->second == text;
                EXPECT_TRUE(is_old || is_new) << name << " is neither old nor new";
            }
            // The record names the update only once every list is in.
            if (fs::exists(m.store() / "taken")) {
                Files lists = m.lists();
                EXPECT_EQ(lists["bbslist.net"], kUpdate.at("BBSLIST.NET"));
                EXPECT_EQ(lists["fbackhdr.net"], kUpdate.at("FBACKHDR.NET"));
            }
            // Killed after its last step but one, the run had removed the
            // packet file: the update is in.
            if (fs::exists(m.packet_file())) {
                const ReceiveRun next = m.receive();
                EXPECT_EQ(next.exit_code, 0) << next.output;
            }
            Files after = m.lists();
            EXPECT_EQ(after["bbslist.net"], kUpdate.at("BBSLIST.NET"));
            EXPECT_EQ(after["fbackhdr.net"], kUpdate.at("FBACKHDR.NET"));
            if (hard_linked) {
                EXPECT_EQ(test_support::read_file(m.bbs() / "link"), kUpdate.at("BBSLIST.NET"));
            }
            EXPECT_EQ(test_support::count_entries_starting(m.net(), ".qv30-"), 0);
            ASSERT_LT(step, 400) << "the run never ends";
        }
        EXPECT_GT(killed, 10);
    }
}

}  // namespace

// --help into a pipe that closed first: the write fails and the exit is 1,
// where SIGPIPE would end it with 141.
TEST(Invocation, HelpIntoAClosedPipeEndsWithOne) {
    EXPECT_EQ(test_support::exit_code_into_closed_pipe({QV30_RECEIVE_BINARY, "--help"}), 1);
}
