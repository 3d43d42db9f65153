#include "update/packet_screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "packet/packet_file.h"
#include "sys/clock.h"
#include "sys/exit_codes.h"
#include "sys/termination.h"
#include "tests/update/contents_for_key.h"
#include "tests/update/network_dir.h"
#include "tests/update/packet_reader.h"
#include "update/update_signing.h"

namespace {

using update_test::DirForm;
using update_test::NetworkDirectory;
using update_test::Packet;
using update_test::PacketFile;
using update_test::pattern_bytes;
using update_test::row;
using update_test::u16_at;
using update_test::u32_at;
using update_test::walk_packets;

// Three bytes are less than a 24-byte header, so walk_packets finds no packet here; tests that
// start from this content compare raw bytes or sizes instead.
const std::vector<uint8_t> kOldPacket = {'o', 'l', 'd'};

// The screen's rows one after another, so a notice the screen wrapped
// reads whole.
std::string flat_screen() {
    // Rows keep their full width and are joined without a line end, which text() would put in the
    // middle of a wrapped notice.
    std::string text;
    for (int y = 0; y < con::kRows; ++y) text += con::screen().row_text(y);
    return text;
}

// The kinds by their update menu keys.
constexpr char kFull = '1';
constexpr char kPartial = '2';
constexpr char kSubs = '3';
constexpr char kOtherFile = '4';

class PacketScreen : public ::testing::Test {
  protected:
    explicit PacketScreen(DirForm form = DirForm::kDosRelative) : net(form) {}

    // Sends the update of `kind` on the typed keys; each test's script is exactly
    // what the screen takes, so a key left over is a fault too.
    void run(char kind, const std::string& keys) {
        net.keys().type(keys);
        send(kind);
        EXPECT_EQ(net.keys().keys_left(), 0u);
    }
    void send(char kind) const {
        if (kind == kOtherFile)
            update::send_other_file(net.run());
        else
            update::send_archive(update_test::contents_for_key(kind), net.run());
    }
    std::vector<uint8_t> packet() const {
        return net.read("PQV30.NET").value_or(std::vector<uint8_t>{});
    }
    // What a failed or cancelled update must leave: the earlier packet and the
    // other files as they were, no temporary file.
    void expect_untouched(const std::vector<std::string>& entries) const {
        EXPECT_EQ(net.read("PQV30.NET"), kOldPacket);
        EXPECT_EQ(net.entries(), entries);
    }

    NetworkDirectory net;
};

class PacketScreenDirForms : public PacketScreen, public ::testing::WithParamInterface<DirForm> {
  protected:
    // GetParam() is a static function of the parameter interface, so it can be called here
    // although PacketScreen, the first base, is built before that interface.
    PacketScreenDirForms() : PacketScreen(GetParam()) {}
};

// A single destination goes into tosys and leaves the address list empty. Several destinations put
// 0 into tosys and the nodes into the list: the keys 0, 3, 2, 7, 12 mean multiple nodes, three of
// them, then the list {2, 7, 12}.
struct AddressCase {
    const char* what;
    const char* keys;  // after the file name
    uint16_t tosys;
    std::vector<uint16_t> addresses;
    size_t body_size;
};

// One after another on the same directory: each packet follows the ones
// before it, and the file reads back packet by packet as the network
// software reads it.
const AddressCase kAddressCases[] = {
    {"one node, 40000 bytes", "5\r", 5, {}, 40000},
    {"node list", "0\r3\r2\r7\r12\r", 0, {2, 7, 12}, 300},
    {"one node", "2\r", 2, {}, 300},
    {"highest numbers", "0\r1\r65535\r", 0, {65535}, 1},
    {"empty file", "65535\r", 65535, {}, 0},
};

TEST_P(PacketScreenDirForms, EveryFieldAddressListAndBody) {
    // The clock is read on both sides of the sends, so the time in a header can be checked as a
    // range even when a second passes during the run.
    const int64_t before = sys::clock_seconds();
    for (const AddressCase& c : kAddressCases) {
        net.write("TEST.ZIP", pattern_bytes(c.body_size));
        run(kOtherFile, std::string("TEST.ZIP\r") + c.keys);
    }
    const int64_t after = sys::clock_seconds();

    const PacketFile file = walk_packets(packet());
    EXPECT_TRUE(file.whole);
    // Must stop the test on a mismatch, since the loop indexes file.packets by the position of the
    // case.
    ASSERT_EQ(file.packets.size(), std::size(kAddressCases));
    for (size_t i = 0; i < std::size(kAddressCases); ++i) {
        const AddressCase& c = kAddressCases[i];
        const Packet& p = file.packets[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.tosys, c.tosys);
        EXPECT_EQ(p.touser, 0);
        EXPECT_EQ(p.fromsys, 1);  // sysnum
        EXPECT_EQ(p.fromuser, 0);
        EXPECT_EQ(p.main_type, 27);
        EXPECT_EQ(p.minor_type, 5);  // minortype
        EXPECT_EQ(p.list_len, c.addresses.size());
        // The header time is expected 10800 seconds behind the clock. The subtraction stays in 64
        // bits on the clock's side, so it cannot wrap as it could in the 32-bit field.
        EXPECT_GE(p.daten, before - 10800);
        EXPECT_LE(p.daten, after - 10800);
        EXPECT_EQ(p.length, c.body_size);
        EXPECT_EQ(p.method, 0);
        EXPECT_EQ(p.addresses, c.addresses);
        EXPECT_EQ(p.body, pattern_bytes(c.body_size));
    }
    EXPECT_EQ(net.entries(), (std::vector<std::string>{"PQV30.NET", "TEST.ZIP"}));
}

// With an empty prefix the suite keeps its plain name, and param_name supplies the ending of the
// test name, such as DosDrive.
INSTANTIATE_TEST_SUITE_P(, PacketScreenDirForms,
                         ::testing::Values(DirForm::kLinuxAbsolute, DirForm::kDosRelative,
                                           DirForm::kDosDrive),
                         update_test::param_name);

TEST_F(PacketScreen, TheFirstExampleByteForByte) {
    net.write("TEST.ZIP", pattern_bytes(300));
    run(kOtherFile, "TEST.ZIP\r2\r");
    const std::vector<uint8_t> p = packet();
    // 24 header bytes plus the 300 of the body.
    ASSERT_EQ(p.size(), 324u);
    // Bytes 14 to 17 hold the time, which changes from run to run, so the header is compared in
    // two pieces around them.
    const std::vector<uint8_t> head(p.begin(), p.begin() + 14);
    const std::vector<uint8_t> tail(p.begin() + 18, p.begin() + 24);
    // Little-endian 16-bit fields: tosys 2, touser 0, fromsys 1, fromuser 0, main type 27 (0x1B),
    // minor type 5 and list length 0.
    EXPECT_EQ(head, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 0x1B, 0, 5, 0, 0, 0}));
    // The length 300 is 0x012C, stored as 2C 01 00 00; the last two bytes are the method, 0.
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x2C, 1, 0, 0, 0, 0}));
}

TEST_F(PacketScreen, SelectionScreenAndPromptRows) {
    net.write("TEST.ZIP", pattern_bytes(10));
    run(kOtherFile, "TEST.ZIP\r0\r3\r2\r7\r12\r");
    // Same centring as ui::center: the title has 20 characters, (78 - 20) / 2 = 29 blanks, and the
    // 16 characters of the line below it get 31.
    EXPECT_EQ(row(0), std::string(29, ' ') + "Quorvan  Version 3.0");
    EXPECT_EQ(row(1), std::string(31, ' ') + "Update Selection");
    for (int y = 2; y <= 6; ++y) EXPECT_EQ(row(y), "") << "row " << y;
    EXPECT_EQ(row(7), "Enter Node Number to Update, 0 for Multiple Nodes : 0");
    EXPECT_EQ(row(8), "Number of Nodes to Update : 3");
    EXPECT_EQ(row(9), "Enter Node 1 of 3 : 2");
    EXPECT_EQ(row(10), "Enter Node 2 of 3 : 7");
    EXPECT_EQ(row(11), "Enter Node 3 of 3 : 12");
    EXPECT_EQ(con::screen().row_attrs(7), con::screen().row_attrs(24));  // white on blue throughout
    EXPECT_EQ(con::screen().at(0, 24).attr, con::make_attr(15, 1));
}

TEST_F(PacketScreen, LongListScrollsThePrompts) {
    net.write("TEST.ZIP", pattern_bytes(10));
    // The node prompts start on row 9, so the twentieth would fall on row 28. The screen ends at
    // row 24 and has to scroll four times.
    std::string keys = "0\r20\r";
    for (int k = 1; k <= 20; ++k) keys += std::to_string(100 + k) + "\r";
    run(kOtherFile, "TEST.ZIP\r" + keys);
    EXPECT_EQ(row(24), "Enter Node 20 of 20 : 120");
    EXPECT_EQ(row(23), "Enter Node 19 of 20 : 119");
    const std::vector<uint8_t> p = packet();
    // Header, 20 addresses of two bytes and the body.
    ASSERT_EQ(p.size(), 24u + 40 + 10);
    // The twentieth address has index 19 and lies at offset 24 + 38 = 62.
    EXPECT_EQ(u16_at(p, 24 + 2 * 19), 120);
}

// Counts how often the number notice appears before the script succeeds, and gives the destination
// that must come out in the end.
struct RefusalCase {
    const char* keys;  // after the file name
    int refusals;
    uint16_t tosys;
    std::vector<uint16_t> addresses;
};

TEST_F(PacketScreen, BadNumbersAreAskedAgain) {
    // In the longer scripts a refusal repeats only the prompt it belongs to: 70000 is refused as
    // the count, 99999 and x as the node, which makes three refusals and the list {9}. In the last
    // script 3 is erased and replaced by the count 2, 7x becomes 7, and the second Backspace after
    // 1 meets an empty field and changes nothing before 9 is typed.
    const RefusalCase cases[] = {
        {"abc\r5\r", 1, 5, {}},
        {"70000\r5\r", 1, 5, {}},
        {"65536\r5\r", 1, 5, {}},  // would wrap to 0 and ask for a list
        {"-1\r5\r", 1, 5, {}},
        {"12abc\r-\r5\r", 2, 5, {}},
        {"\r \r5\r", 0, 5, {}},  // Enter and blanks only: the prompt keeps waiting
        {"0\r70000\r1\r99999\rx\r9\r", 3, 0, {9}},
        {"12\b3\r", 0, 13, {}},  // Backspace: the number shown is the number sent
        {"0\r3\b2\r7x\b\r1\b\b9\r", 0, 0, {7, 9}},
    };
    net.write("TEST.ZIP", pattern_bytes(3));
    size_t sent = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // Clears the notices of the previous case, which would otherwise be counted again.
        con::reset_console();
        run(kOtherFile, std::string("TEST.ZIP\r") + c.keys);
        const std::string text = con::screen().text();
        int refusals = 0;
        // Moving on by one character after a match keeps the search from finding the same notice
        // again.
        for (size_t at = 0;
             (at = text.find("Please enter a number from 0 to 65535.", at)) != std::string::npos;
             ++at)
            ++refusals;
        EXPECT_EQ(refusals, c.refusals);
        const PacketFile file = walk_packets(packet());
        EXPECT_TRUE(file.whole);
        // All cases append to the same file, so it grows by one packet per case and the last one
        // belongs to this case. The assertion also guards back() against an empty list.
        ASSERT_EQ(file.packets.size(), ++sent);
        const Packet& p = file.packets.back();
        EXPECT_EQ(p.tosys, c.tosys);
        EXPECT_EQ(p.addresses, c.addresses);
        EXPECT_EQ(p.length, 3u);
    }
}

TEST_F(PacketScreen, RefusalAsksTheSamePromptOnTheNextRows) {
    net.write("TEST.ZIP", pattern_bytes(3));
    // The final y answers the question about node 1; without it the send would stop at that wait.
    run(kOtherFile, "TEST.ZIP\r0\r2\r1\rzz\r2\ry");
    EXPECT_EQ(row(9), "Enter Node 1 of 2 : 1");
    EXPECT_EQ(row(10), "Enter Node 2 of 2 : zz");
    EXPECT_EQ(row(11), "Please enter a number from 0 to 65535.");
    EXPECT_EQ(row(12), "Enter Node 2 of 2 : 2");
    // Node 1 is this system (sysnum 1): asked about before the packet is written.
    EXPECT_EQ(row(13), "Quorvan:  @1 is this system's own node.");
    EXPECT_EQ(row(14), "Send anyway [Y/N]?");
    EXPECT_EQ(walk_packets(packet()).packets.size(), 1u);
}

TEST_F(PacketScreen, EscAtAnyNumberPromptCancels) {
    // Esc is tried on an empty field, behind digits, behind text that Enter would refuse, at the
    // count, and at the second node of a list already begun.
    for (const char* keys : {"\x1b", "12\x1b", "abc\x1b", "5x\x1b", "0\r\x1b", "0\r2\r4\r\x1b"}) {
        SCOPED_TRACE(keys);
        net.write("TEST.ZIP", pattern_bytes(3));
        net.write("PQV30.NET", kOldPacket);
        // No key follows Esc: cancelling returns directly, with no notice to acknowledge.
        run(kOtherFile, std::string("TEST.ZIP\r") + keys);
        expect_untouched({"PQV30.NET", "TEST.ZIP"});
    }
}

// The x that ends a script answers the Press Any Key notice. The three archive kinds ask for no
// file name, so their script is that key alone.
struct RefusedInputCase {
    char kind;
    const char* keys;
    const char* notice;
};

TEST_F(PacketScreen, InputThatCannotBeSentLeavesTheEarlierPacket) {
    std::filesystem::create_directories(net.host_path("SUBDIR"));
    // A FIFO without a writer would hold a plain open for ever.
    ASSERT_EQ(::mkfifo(net.host_path("PIPE").c_str(), 0644), 0);
    net.write("TEST.ZIP", pattern_bytes(3));
    // The table keeps c_str() pointers into this string, so it must outlive the table and stay
    // unchanged.
    const std::string bad_name =
        "Quorvan:  Only a file name of up to 15 characters, no path.  Press Any Key...";
    const RefusedInputCase cases[] = {
        {kOtherFile, "NOPE.ZIP\rx",
         "Quorvan:  Cannot open WWIV\\NET\\NOPE.ZIP: does not exist.  Press Any Key..."},
        {kOtherFile, "SUBDIR\rx",
         "Quorvan:  Cannot open WWIV\\NET\\SUBDIR: is a directory.  Press Any Key..."},
        {kOtherFile, "PIPE\rx",
         "Quorvan:  Cannot open WWIV\\NET\\PIPE: is a named pipe.  Press Any Key..."},
        {kFull, "x",
         "Quorvan:  Cannot open WWIV\\NET\\QVUPDATE.FLU: does not exist.  Press Any Key..."},
        {kPartial, "x",
         "Quorvan:  Cannot open WWIV\\NET\\QVUPDATE.PRT: does not exist.  Press Any Key..."},
        {kSubs, "x",
         "Quorvan:  Cannot open WWIV\\NET\\QVUPDATE.SBS: does not exist.  Press Any Key..."},
        {kOtherFile, "..\\CONFIG.DAT\rx", bad_name.c_str()},
        {kOtherFile, "../CONFIG.DAT\rx", bad_name.c_str()},
        {kOtherFile, "SUBDIR/X\rx", bad_name.c_str()},
        {kOtherFile, "C:TEST.ZIP\rx", bad_name.c_str()},
        {kOtherFile, "..\rx", bad_name.c_str()},
        {kOtherFile, "ABCDEFGHIJKL.ZIP\rx", bad_name.c_str()},  // 16 characters
    };
    for (const RefusedInputCase& c : cases) {
        SCOPED_TRACE(c.keys);
        con::reset_console();
        // Written anew for each case, so damage done by one case is not reported again by the
        // next.
        net.write("PQV30.NET", kOldPacket);
        run(c.kind, c.keys);
        EXPECT_NE(con::screen().text().find(c.notice), std::string::npos) << con::screen().text();
        expect_untouched({"PIPE", "PQV30.NET", "SUBDIR", "TEST.ZIP"});
    }
}

// A name that is a link is followed: to a file of the network directory
// (or below it) it sends that file; to a file anywhere else it is refused.
TEST_F(PacketScreen, LinksOnlyToFilesOfTheNetworkDirectory) {
    namespace fs = std::filesystem;
    fs::create_directories(net.host_path("SUB"));
    net.write("SUB/INNER.ZIP", pattern_bytes(11));
    net.write("TEST.ZIP", pattern_bytes(7));
    // The working directory is the BBS main directory, two levels above WWIV/NET, so the relative
    // target ../../OUTSIDE.DAT leads to this file.
    const fs::path outside = fs::current_path() / "OUTSIDE.DAT";
    std::ofstream(outside) << "a file of the system";
    struct LinkCase {
        const char* name;
        fs::path target;
        size_t sent;  // body bytes, 0: refused
    };
    // The final target decides, not the route: UP.ZIP leaves the directory and comes back, so it
    // is sent, while CHAIN.ZIP names a link inside the directory that itself leads out, so it is
    // refused.
    const LinkCase cases[] = {
        {"REL.ZIP", "TEST.ZIP", 7},          {"ABS.ZIP", net.host_path("TEST.ZIP"), 7},
        {"DOWN.ZIP", "SUB/INNER.ZIP", 11},   {"UP.ZIP", "../NET/TEST.ZIP", 7},
        {"OUT.ZIP", "../../OUTSIDE.DAT", 0}, {"ABSOUT.ZIP", outside, 0},
        {"CHAIN.ZIP", "OUT.ZIP", 0},         {"PASSWD.ZIP", "/etc/passwd", 0},
    };
    for (const LinkCase& c : cases) fs::create_symlink(c.target, net.host_path(c.name));
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        con::reset_console();
        net.write("PQV30.NET", kOldPacket);
        // An accepted link goes on to the node prompt and needs a number; a refused one shows its
        // notice and needs one key.
        run(kOtherFile, std::string(c.name) + "\r" + (c.sent ? "5\r" : "x"));
        const std::vector<uint8_t> p = packet();
        if (c.sent) {
            // For DOWN.ZIP this is 3 + 24 + 11 = 38 bytes.
            EXPECT_EQ(p.size(), kOldPacket.size() + 24 + c.sent);
            continue;
        }
        EXPECT_NE(con::screen().text().find("Quorvan:  WWIV\\NET\\" + std::string(c.name) +
                                            " leads outside the network directory."),
                  std::string::npos)
            << con::screen().text();
        EXPECT_EQ(p, kOldPacket);
    }
}

// The secret key never leaves, not even where the network directory holds
// another name of it.
TEST_F(PacketScreen, TheSigningKeyIsNeverSent) {
    ASSERT_TRUE(update::coordinator_key().key);
    std::filesystem::create_hard_link("QV30.KEY", net.host_path("KEY.DAT"));
    net.write("PQV30.NET", kOldPacket);
    run(kOtherFile, "KEY.DAT\rx");
    EXPECT_NE(con::screen().text().find(
                  "Quorvan:  WWIV\\NET\\KEY.DAT is the signing key; it never leaves."),
              std::string::npos)
        << con::screen().text();
    EXPECT_EQ(packet(), kOldPacket);
}

TEST_F(PacketScreen, AnExtendedKeyAtTheNoticeLeavesItsScanCodeForTheNextRead) {
    net.keys().type("NOPE.ZIP\r");
    net.keys().extended_key(con::scan::kPgDn);  // its 0 answers the notice
    // Calls send rather than run, because the scan code is meant to stay in the script and run
    // would report it as left over.
    send(kOtherFile);
    EXPECT_EQ(con::getch(), con::scan::kPgDn);
}

// A count of 0 would send a packet to nobody, which the network software
// delivers to this system: nothing is written, and one key goes back.
TEST_F(PacketScreen, CountZeroSendsNothing) {
    net.write("TEST.ZIP", pattern_bytes(5));
    net.write("PQV30.NET", kOldPacket);
    // The first 0 chooses multiple nodes, the second is the count, and x answers the notice.
    run(kOtherFile, "TEST.ZIP\r0\r0\rx");
    EXPECT_EQ(row(con::screen().cursor_y),
              "Quorvan:  No nodes to update: nothing sent.  Press Any Key...");
    expect_untouched({"PQV30.NET", "TEST.ZIP"});
}

TEST_F(PacketScreen, FifteenCharacterNameIsTaken) {
    // Eleven letters, the dot and three more make exactly 15, the longest name accepted.
    net.write("ABCDEFGHIJK.ZIP", pattern_bytes(5));
    run(kOtherFile, "ABCDEFGHIJK.ZIP\r5\r");
    EXPECT_EQ(packet().size(), 29u);
}

TEST_F(PacketScreen, EachArchiveTypeSendsItsArchive) {
    const std::pair<char, const char*> archives[] = {
        {kFull, "QVUPDATE.FLU"}, {kPartial, "QVUPDATE.PRT"}, {kSubs, "QVUPDATE.SBS"}};
    for (const auto& [kind, name] : archives) {
        SCOPED_TRACE(name);
        // The bodies have 101, 102 and 103 bytes. Since pattern_bytes gives the same bytes at the
        // same positions, the length is what tells one archive from another.
        const std::vector<uint8_t> body = pattern_bytes(100 + static_cast<size_t>(kind - '0'));
        net.write(name, body);
        run(kind, "5\r");
        EXPECT_EQ(walk_packets(packet()).packets.back().body, body);
    }
}

TEST_F(PacketScreen, FourGigabytesCannotBeDescribed) {
    net.write("BIG.ZIP", std::vector<uint8_t>{});
    // 2^32 is one more than the 32-bit length field of the header can hold.
    std::filesystem::resize_file(net.host_path("BIG.ZIP"), uint64_t{1} << 32);  // sparse
    net.write("PQV30.NET", kOldPacket);
    // No node number is in the script: the size is refused before the destination is asked for.
    run(kOtherFile, "BIG.ZIP\rx");
    EXPECT_NE(con::screen().text().find(
                  "Quorvan:  WWIV\\NET\\BIG.ZIP is 4 GB or more, too large to send."),
              std::string::npos);
    expect_untouched({"BIG.ZIP", "PQV30.NET"});

    // One byte less is the largest length that fits. Only open and length are checked, as a send
    // would really copy 4 GB.
    std::filesystem::resize_file(net.host_path("BIG.ZIP"), (uint64_t{1} << 32) - 1);
    packet::PacketBody body;
    ASSERT_EQ(body.open(dos::resolve("WWIV\\NET\\BIG.ZIP")), packet::PacketBody::OpenStatus::kOk);
    EXPECT_EQ(body.length(), 0xFFFFFFFFu);
}

// A file-size limit makes the packet's write fail part-way, as a full disk
// would.
class FileSizeLimit {
  public:
    // The limit applies to the whole process, so keep the object's scope down to the write that
    // should fail.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Has to come before the limit is lowered: the default action of SIGXFSZ ends the process,
        // whereas with the signal ignored the write fails with an error the program can report.
        previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_handler_);
    }

  private:
    rlimit saved_{};
    sighandler_t previous_handler_;
};

// Whatever the file held before - packets of an earlier run, of another
// program, more than one copy buffer of them - stays in front, byte for byte.
TEST_F(PacketScreen, EarlierContentOfThePacketFileStaysInFront) {
    for (const size_t earlier_size : {size_t{3}, size_t{300000}}) {
        SCOPED_TRACE(earlier_size);
        std::vector<uint8_t> earlier = pattern_bytes(earlier_size);
        // The body is made by the same pattern, so the earlier content is reversed to keep the two
        // distinguishable.
        std::reverse(earlier.begin(), earlier.end());
        net.write("PQV30.NET", earlier);
        net.write("TEST.ZIP", pattern_bytes(500));
        run(kOtherFile, "TEST.ZIP\r7\r");
        const std::vector<uint8_t> p = packet();
        ASSERT_EQ(p.size(), earlier_size + 24 + 500);
        EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), p.begin()));
        // The earlier bytes are no packets, so they are cut off before the rest is walked.
        const std::vector<uint8_t> added(p.begin() + static_cast<long>(earlier_size), p.end());
        const PacketFile file = walk_packets(added);
        ASSERT_EQ(file.packets.size(), 1u);
        EXPECT_EQ(file.packets[0].tosys, 7);
        EXPECT_EQ(file.packets[0].body, pattern_bytes(500));
    }
}

TEST_F(PacketScreen, FailedWriteSaysSoAndKeepsTheEarlierPacket) {
    net.write("TEST.ZIP", pattern_bytes(40000));
    net.write("PQV30.NET", kOldPacket);
    {
        // The complete file would have 3 + 24 + 40000 = 40027 bytes, so 10000 stops it inside the
        // body. The block ends before the checks, which lifts the limit again.
        FileSizeLimit limit(10000);
        run(kOtherFile, "TEST.ZIP\r5\rx");
    }
    EXPECT_EQ(row(8), "Quorvan:  Packet not sent: the file is too large.  Press Any Key...");
    expect_untouched({"PQV30.NET", "TEST.ZIP"});
}

TEST_F(PacketScreen, TerminationDuringTheCopyLeavesNoTemporaryFile) {
    net.write("TEST.ZIP", pattern_bytes(3 << 20));
    net.write("PQV30.NET", kOldPacket);
    packet::PacketBody body;
    ASSERT_EQ(body.open(dos::resolve("WWIV\\NET\\TEST.ZIP")), packet::PacketBody::OpenStatus::kOk);
    // In a process of its own, as a request is for good.
    EXPECT_EXIT(
        {
            sys::install_termination_handlers();
            ::raise(SIGTERM);
            const packet::PacketStatus s =
                packet::write_packet(dos::resolve("WWIV\\NET\\PQV30.NET"), {}, {}, body, [] {
                    return true;
                }).status;
            std::_Exit(s == packet::PacketStatus::kCancelled ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    expect_untouched({"PQV30.NET", "TEST.ZIP"});

    // On the screen the program then ends at once, through the way to end
    // that the program installs.
    EXPECT_EXIT(
        {
            con::set_hangup_handler([] { sys::finish(sys::kTerminatedExitCode); });
            net.keys().type("TEST.ZIP\r5\r");
            sys::install_termination_handlers();
            ::raise(SIGTERM);
            send(kOtherFile);
        },
        ::testing::ExitedWithCode(sys::kTerminatedExitCode), "");
    expect_untouched({"PQV30.NET", "TEST.ZIP"});
}

// PQV30.NET is never read through a link: a symbolic link (here to a file
// outside, or to the network software's own P1.NET) or a file with more
// than one hard link is refused with its cause, and what it names is left
// as it was.
TEST_F(PacketScreen, APacketFileThatIsALinkIsRefused) {
    net.write("TEST.ZIP", pattern_bytes(5));
    net.write("P1.NET", kOldPacket);
    const struct {
        const char* what;
        void (*make)(const NetworkDirectory&);
        const char* cause;
    } cases[] = {
        {"symbolic link",
         [](const NetworkDirectory& n) {
             // A relative link target is resolved from the link's own directory, so the bare name
             // reaches P1.NET beside it.
             std::filesystem::create_symlink("P1.NET", n.host_path("PQV30.NET"));
         },
         "PQV30.NET is a symbolic link"},
        {"hard link",
         [](const NetworkDirectory& n) {
             std::filesystem::create_hard_link(n.host_path("P1.NET"), n.host_path("PQV30.NET"));
         },
         "PQV30.NET has more than one hard link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the name only, so P1.NET survives the removal of a link to it. In the first
        // round there is nothing to remove, which is not an error.
        std::filesystem::remove(net.host_path("PQV30.NET"));
        c.make(net);
        run(kOtherFile, "TEST.ZIP\r5\rx");
        // The hard link notice has 83 characters and wraps on 80 columns, so it is searched for in
        // the joined rows.
        EXPECT_NE(flat_screen().find(std::string("Quorvan:  Packet not sent: ") + c.cause +
                                     ".  Press Any Key..."),
                  std::string::npos)
            << con::screen().text();
        EXPECT_EQ(net.read("P1.NET"), kOldPacket);
        EXPECT_EQ(net.entries(), (std::vector<std::string>{"P1.NET", "PQV30.NET", "TEST.ZIP"}));
    }
}

// While WWIV's network1.bsy is there the packet screen waits and says so;
// once it is gone the packet is written, and Esc gives up with nothing sent.
TEST_F(PacketScreen, WaitsWhileTheNetworkSoftwareIsAtWork) {
    net.write("TEST.ZIP", pattern_bytes(5));
    net.write("PQV30.NET", kOldPacket);
    net.write("network1.bsy", "");
    const std::string waiting =
        "Quorvan:  Waiting while the network software runs (network1.bsy); Esc gives up.";

    int polls = 0;
    // The hook runs while the screen waits for a key, standing for the other program: its third
    // call removes the busy file, and the wait must then end without a fourth.
    net.keys().while_waiting = [&] {
        if (++polls == 3) std::filesystem::remove(net.host_path("network1.bsy"));
    };
    run(kOtherFile, "TEST.ZIP\r5\r");
    EXPECT_EQ(polls, 3);
    EXPECT_NE(con::screen().text().find(waiting), std::string::npos) << con::screen().text();
    EXPECT_EQ(packet().size(), kOldPacket.size() + 24 + 5);

    const std::vector<uint8_t> sent = packet();
    net.write("network1.bsy", "");
    net.keys().while_waiting = nullptr;
    // The busy file now stays, so Esc has to end the wait; x then answers the notice.
    run(kOtherFile, "TEST.ZIP\r5\r\x1bx");
    EXPECT_NE(flat_screen().find("Quorvan:  Packet not sent: given up waiting for the network "
                                 "software.  Press Any Key..."),
              std::string::npos)
        << con::screen().text();
    EXPECT_EQ(packet(), sent);
    EXPECT_EQ(net.entries(), (std::vector<std::string>{"PQV30.NET", "TEST.ZIP", "network1.bsy"}));
}

// The network software takes PQV30.NET (reads it, then removes it by name)
// or another packet lands in it while the copy runs: the append starts
// again from the file that is there now, so no taken packet comes back and
// none added is lost.
TEST_F(PacketScreen, APacketFileChangedDuringTheCopyIsCopiedAgain) {
    net.write("TEST.ZIP", pattern_bytes(7));
    packet::PacketBody body;
    ASSERT_EQ(body.open(dos::resolve("WWIV\\NET\\TEST.ZIP")), packet::PacketBody::OpenStatus::kOk);
    const dos::HostPath packet_path = dos::resolve("WWIV\\NET\\PQV30.NET");
    const std::vector<uint8_t> other = {'n', 'e', 'w', 'e', 'r'};
    const struct {
        const char* what;
        // What happens to PQV30.NET during the copy, followed by the bytes that must then stand in
        // front of the new packet: none after a removal, the five new ones after a replacement.
        std::function<void()> meanwhile;
        std::vector<uint8_t> before_the_packet;
    } cases[] = {
        {"taken", [&] { std::filesystem::remove(net.host_path("PQV30.NET")); }, {}},
        {"another packet added", [&] { net.write("PQV30.NET", other); }, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net.write("PQV30.NET", kOldPacket);
        int calls = 0;
        const packet::PacketOutcome outcome = packet::write_packet(packet_path, {}, {}, body, [&] {
            if (++calls == 2) c.meanwhile();  // right before the first rename
            return true;
        });
        EXPECT_EQ(outcome.status, packet::PacketStatus::kWritten);
        // The callback runs twice per attempt. The change made in the second call spoils the first
        // attempt, and the repeated one adds calls three and four.
        EXPECT_EQ(calls, 4);  // the first attempt, then the second
        std::vector<uint8_t> expected = c.before_the_packet;
        const std::vector<uint8_t> whole = packet();
        // 31 bytes when the file was taken, 36 when the other content came in; kOldPacket must not
        // return in either case.
        ASSERT_EQ(whole.size(), expected.size() + 24 + 7);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), whole.begin()));
        EXPECT_EQ(net.entries(), (std::vector<std::string>{"PQV30.NET", "TEST.ZIP"}));
    }
}

TEST(PlainFileName, OnlyNamesInsideTheDirectory) {
    // Dots inside a name are allowed, even two in a row as in X..Y; the names . and .. themselves
    // are refused below.
    for (const char* good : {"TEST.ZIP", "a", "ABCDEFGHIJK.ZIP", "NO.DOTS.HERE", "X..Y"})
        EXPECT_TRUE(update::is_plain_file_name(good)) << good;
    for (const char* bad :
         {"", "..", "..\\X", "A\\B", "A/B", "/etc/passwd", "C:X", "C:\\X", ".", "ABCDEFGHIJKL.ZIP"})
        EXPECT_FALSE(update::is_plain_file_name(bad)) << bad;
}

}  // namespace
