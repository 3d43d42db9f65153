// The update service through the real qv30 in an 80 x 25 pty: a file sent to
// one node, a full update to a list of nodes with the archive read back by
// Info-ZIP while the program runs, both packets read back one after the other, the archives gone
// after Q and Q and the packet kept; and SIGTERM in the middle of an update, which removes the
// archives too. The network directory is given in each of the three forms a
// coordinator may have stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bbs/records.h"
#include "tests/support/bbs_files.h"
#include "tests/support/pty_harness.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_bbs.h"
#include "tests/update/network_dir.h"
#include "tests/update/packet_reader.h"

namespace {

using e2e::PtyOptions;
using e2e::PtySession;

using update_test::DirForm;
using update_test::kNet;
using update_test::stored_dir;

// Each test starts from this tree: the two configuration files and seven lists in the network
// directory. path() builds on the current directory and the program gets the same one through
// options.cwd, so both sides must see the BBS root there for the checks to look at the files the
// program writes.
class UpdateJourney : public ::testing::TestWithParam<DirForm> {
  protected:
    UpdateJourney() {
        bbs.write("CONFIG.DAT", test_support::config_dat("DATA\\"));
        bbs.write("QV30.CFG", test_support::qv30_cfg({.boardname = "Board",
                                                      .name = "Net",
                                                      .dir = stored_dir(GetParam()),
                                                      .sysnum = 1,
                                                      .grpnum = 5,
                                                      .minortype = 5}));
        // These seven names come back in the SIGTERM test, which compares the whole directory. A
        // list added here has to be added there too.
        bbs.write_numbered_lists(kNet,
                                 {"BBSLIST.NET", "BBSLIST.5", "CONNECT.NET", "CONNECT.5", "SUBS.5",
                                  "SUBS.7", "FBACKHDR.NET"},
                                 "entry", 50);
        options.cwd = std::filesystem::current_path().string();
    }

    void write(const std::string& name, const std::string& text) {
        bbs.write(kNet + name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // A missing file reads as an empty vector, so a size check fails cleanly. It can't be told
    // from an empty file this way, which is why checks for absence use bbs.exists.
    std::vector<uint8_t> read(const std::string& name) const {
        return bbs.read(kNet + name).value_or(std::vector<uint8_t>{});
    }
    std::string path(const std::string& name) const {
        return (std::filesystem::current_path() / kNet / name).string();
    }

    // From the start to the update menu.
    void open_update_menu(PtySession& s) {
        // A key is sent only after the screen that takes it has been seen. A failed ASSERT leaves
        // just this helper, and the calling test runs on to its own next wait.
        ASSERT_TRUE(s.wait_for_text("Board  Net  @1"));
        s.send("x");
        ASSERT_TRUE(s.wait_for_text("Main Menu"));
        s.send("u");
        ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    }

    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    PtyOptions options;
};

// Low byte first: the bytes 05 00 give 5. at() throws on a packet that is too short, so the test
// fails instead of reading past the end.
uint16_t u16_at(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<uint16_t>(b.at(off) | (b.at(off + 1) << 8));
}

// unzip -t checks the stored checksums without extracting anything; exit code 0 means that it
// found no error.
int unzip_test(const std::string& archive) {
    return test_support::run_program({"unzip", "-tq", archive}).exit_code;
}

TEST_P(UpdateJourney, SendAFileThenAFullUpdateThenQuit) {
    write("TEST.ZIP", std::string(40000, 'z'));
    PtySession s({QV30_BINARY}, options);
    open_update_menu(s);

    s.send("4");
    ASSERT_TRUE(s.wait_for_text("Please Enter Filename and Extention (EX: TEST.ZIP) :"));
    s.send("TEST.ZIP\r");
    ASSERT_TRUE(s.wait_for_text("Enter Node Number to Update, 0 for Multiple Nodes :"));
    s.send("5\r");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    std::vector<uint8_t> packet = read("PQV30.NET");
    // 24 header bytes, then the file as it is: 40024 in all. This must hold before the header is
    // read below.
    ASSERT_EQ(packet.size(), 24u + 40000);
    EXPECT_EQ(u16_at(packet, 0), 5);

    s.send("1");
    ASSERT_TRUE(s.wait_for_text("Quorvan:  Compression Complete.  Press Any Key..."));
    EXPECT_TRUE(s.screen().contains("Quorvan:  Compressing Update File..."));
    EXPECT_TRUE(s.screen().contains("FBACKHDR.NET"));
    // The program still waits for a key here, so the archive has to be complete on disk before the
    // node question is even asked.
    EXPECT_EQ(unzip_test(path("QVUPDATE.FLU")), 0);
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Enter Node Number to Update, 0 for Multiple Nodes :"));
    // Text that is no number brings the message and leaves the question open; the 0 sent next
    // answers that same question.
    s.send("abc\r");
    ASSERT_TRUE(s.wait_for_text("Please enter a number from 0 to 65535."));
    // 0 asks for several nodes, 3 is how many, then come 2, 7 and 12. The packet shows it as tosys
    // 0 with those three in its address list, while a single node such as 5 above stands in tosys
    // itself.
    s.send("0\r3\r2\r7\r12\r");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    // Both packets wait for the network software, the file first.
    const std::vector<uint8_t> archive = read("QVUPDATE.FLU");
    // Both files are read before Q: the archive is gone afterwards, and these packet bytes are
    // what the kept packet is compared with at the end.
    packet = read("PQV30.NET");
    const update_test::PacketFile file = update_test::walk_packets(packet);
    EXPECT_TRUE(file.whole);
    ASSERT_EQ(file.packets.size(), 2u);
    EXPECT_EQ(file.packets[0].tosys, 5);
    EXPECT_EQ(file.packets[0].body, std::vector<uint8_t>(40000, 'z'));
    EXPECT_EQ(file.packets[1].tosys, 0);
    EXPECT_EQ(file.packets[1].addresses, (std::vector<uint16_t>{2, 7, 12}));
    EXPECT_EQ(file.packets[1].body, archive);

    s.send("q");
    ASSERT_TRUE(s.wait_for_text("Main Menu"));
    s.send("q");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(bbs.exists(std::string(kNet) + "QVUPDATE.FLU"));
    EXPECT_EQ(read("PQV30.NET"), packet);
    EXPECT_TRUE(bbs.exists(std::string(kNet) + "TEST.ZIP"));
}

// Two updates are packed. The first is sent to node 5, the second is left at its node question, so
// the signal arrives with one archive already used and one still waiting.
TEST_P(UpdateJourney, SigtermMidUpdateRemovesTheArchives) {
    PtySession s({QV30_BINARY}, options);
    open_update_menu(s);
    s.send("3");
    ASSERT_TRUE(s.wait_for_text("Press Any Key..."));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Enter Node Number to Update, 0 for Multiple Nodes :"));
    s.send("5\r");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    s.send("2");
    ASSERT_TRUE(s.wait_for_text("Press Any Key..."));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Enter Node Number to Update, 0 for Multiple Nodes :"));
    // Both archives must be seen here, or their absence after the signal would prove nothing.
    ASSERT_TRUE(bbs.exists(std::string(kNet) + "QVUPDATE.PRT"));
    ASSERT_TRUE(bbs.exists(std::string(kNet) + "QVUPDATE.SBS"));

    s.signal(SIGTERM);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status && WIFEXITED(*status));
    // 128 + 15 = 143 as an ordinary exit code: the program catches the signal, cleans up and exits
    // by itself. Were it killed by the signal, WIFEXITED above would be false.
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
    std::vector<std::string> left;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::current_path() / kNet))
        left.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order.
    std::sort(left.begin(), left.end());
    // The full listing also catches a stray work file under a name nobody thought of. PQV30.NET is
    // there because the first update was sent.
    EXPECT_EQ(left,
              (std::vector<std::string>{"BBSLIST.5", "BBSLIST.NET", "CONNECT.5", "CONNECT.NET",
                                        "FBACKHDR.NET", "PQV30.NET", "SUBS.5", "SUBS.7"}));
}

// Beside WWIV's network software: while network1.bsy is there the screen
// says that it waits; the packet is written once it is gone. Esc gives up
// and nothing is sent.
TEST_P(UpdateJourney, WaitsForTheNetworkSoftware) {
    write("TEST.ZIP", std::string(1000, 'z'));
    // An empty file is enough; its presence makes the program wait.
    write("network1.bsy", "");
    PtySession s({QV30_BINARY}, options);
    open_update_menu(s);
    // Ends at the waiting message, so both uses go on from a program known to be held up, one to
    // remove the file and one to press Esc.
    const auto send_file = [&] {
        s.send("4");
        ASSERT_TRUE(s.wait_for_text("Please Enter Filename and Extention (EX: TEST.ZIP) :"));
        s.send("TEST.ZIP\r");
        ASSERT_TRUE(s.wait_for_text("Enter Node Number to Update, 0 for Multiple Nodes :"));
        s.send("5\r");
        ASSERT_TRUE(s.wait_for_text(
            "Quorvan:  Waiting while the network software runs (network1.bsy); Esc gives up."));
    };
    send_file();
    // Half a second in which a program that did not really wait would have written the packet.
    s.pump(std::chrono::milliseconds(500));
    EXPECT_FALSE(bbs.exists(std::string(kNet) + "PQV30.NET"));
    // No key follows: the program has to notice by itself that the file is gone, send, and return
    // to the menu.
    std::filesystem::remove(path("network1.bsy"));
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    EXPECT_EQ(read("PQV30.NET").size(), 24u + 1000);

    // Taken before the second try, because a wrongly sent packet would be appended to this one and
    // change the bytes.
    const std::vector<uint8_t> sent = read("PQV30.NET");
    write("network1.bsy", "");
    send_file();
    s.send("\x1b");
    ASSERT_TRUE(s.wait_for_text("given up waiting for the network"));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    EXPECT_EQ(read("PQV30.NET"), sent);
}

// A full update with a BBSLIST.NET that WWIV's network3 would stop on: the
// error and the question before anything is packed; N sends nothing, Y
// packs and sends as without the check.
TEST_P(UpdateJourney, AListWithAnErrorIsAskedAbout) {
    write("BBSLIST.NET", "@2 *555-555-0002 #9600 \"Two\"\r\n@3 *555-555-0003\r\n");
    PtySession s({QV30_BINARY}, options);
    open_update_menu(s);
    s.send("1");
    // The question is waited for first, then the same screen is searched for the heading and the
    // error.
    ASSERT_TRUE(s.wait_for_text("Send anyway [Y/N]? "));
    EXPECT_TRUE(s.screen().contains("Quorvan:  The node lists to send have errors:"));
    EXPECT_TRUE(s.screen().contains("BBSLIST.NET:2: error: the line ends with the phone"));
    s.send("n");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    EXPECT_FALSE(bbs.exists(std::string(kNet) + "QVUPDATE.FLU"));

    // The answer N is not remembered: the same list brings the same question again.
    s.send("1");
    ASSERT_TRUE(s.wait_for_text("Send anyway [Y/N]? "));
    s.send("y");
    ASSERT_TRUE(s.wait_for_text("Quorvan:  Compression Complete.  Press Any Key..."));
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Enter Node Number to Update, 0 for Multiple Nodes :"));
    s.send("2\r");
    ASSERT_TRUE(s.wait_for_text("Update  Sub-System"));
    const update_test::PacketFile file = update_test::walk_packets(read("PQV30.NET"));
    // Exactly one packet, though the update was started twice: the round answered with N left
    // nothing behind.
    ASSERT_EQ(file.packets.size(), 1u);
    EXPECT_EQ(file.packets[0].tosys, 2);
    EXPECT_EQ(file.packets[0].body, read("QVUPDATE.FLU"));
}

// The empty first argument gives the suite no prefix; each test runs once per directory form and
// param_name supplies the end of its name.
INSTANTIATE_TEST_SUITE_P(, UpdateJourney,
                         ::testing::Values(DirForm::kLinuxAbsolute, DirForm::kDosRelative,
                                           DirForm::kDosDrive),
                         update_test::param_name);

}  // namespace
