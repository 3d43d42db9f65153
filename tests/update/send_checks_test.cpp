// An update's node lists checked before anything is packed, and its
// destinations looked up in BBSLIST.NET before the packet is written:
// errors and unknown nodes are asked about, warnings and known nodes pass
// without a word.
#include "update/send_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodelist/check.h"
#include "tests/update/network_dir.h"
#include "tests/update/packet_reader.h"
#include "update/update_menu.h"

namespace {

using update_test::NetworkDirectory;
using update_test::row;

// Lists as WWIV reads them, for nodes 1 (this system, the coordinator), 5
// and 7.
const std::string kBbsList =
    "@1 % *555-555-0001 #9600 \"One\"\r\n"
    "@5 *555-555-0005 #9600 \"Five\"\r\n"
    "@7 *555-555-0007 #9600 \"Seven\"\r\n";
const std::string kConnect = "@1 5=1 7=1\r\n@5 1=1\r\n@7 1=1\r\n";
// Its second line ends with the phone: WWIV's network3 stops there.
const std::string kBrokenBbsList = "@1 % *555-555-0001 #9600 \"One\"\r\n@2 *555-555-0002\r\n";

class ListCheck : public ::testing::Test {
  protected:
    ListCheck() {
        net.write("BBSLIST.NET", kBbsList);
        net.write("CONNECT.NET", kConnect);
        net.write("BBSLIST.5", kBbsList);
        net.write("CONNECT.5", kConnect);
        net.write("SUBS.5", "subs\r\n");
        net.write("FBACKHDR.NET", "header\r\n");
        net.write("TEST.ZIP", "zip");
    }
    void run(const std::string& keys) {
        net.keys().type(keys);
        update::update_menu(net.run());
        EXPECT_EQ(net.keys().keys_left(), 0u);
    }
    // Runs the keys up to a wait that has no key left.
    void run_to_wait(const std::string& keys) {
        net.keys().type(keys);
        EXPECT_THROW(update::update_menu(net.run()), con::KeysExhausted);
    }
    size_t packets() const {
        return update_test::walk_packets(net.read("PQV30.NET").value_or(std::vector<uint8_t>{}))
            .packets.size();
    }

    NetworkDirectory net;
};

TEST_F(ListCheck, AListWithAnErrorIsAskedAboutBeforeAnythingIsPacked) {
    net.write("BBSLIST.NET", kBrokenBbsList);
    run_to_wait("1");
    EXPECT_EQ(row(0), "Quorvan:  The node lists to send have errors:");
    // Fitted to its row: the consequence in parentheses goes first.
    EXPECT_EQ(row(1), "BBSLIST.NET:2: error: the line ends with the phone");
    EXPECT_EQ(row(2), "Members running qv30-receive refuse an update whose lists have an error.");
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(4), "Send anyway [Y/N]?");

    for (const char* no : {"n", "N", "\x1b"}) {
        SCOPED_TRACE(no);
        run(std::string("1") + no + "q");
        EXPECT_FALSE(net.exists("QVUPDATE.FLU"));
        EXPECT_FALSE(net.exists("PQV30.NET"));
    }
    run("1yx2\rq");  // Y goes on as without the question
    EXPECT_EQ(packets(), 1u);
    EXPECT_TRUE(net.exists("QVUPDATE.FLU"));
}

TEST_F(ListCheck, ErrorsBeyondTheScreenAreCounted) {
    std::string text;
    for (int n = 1; n <= 30; ++n) text += "@" + std::to_string(n) + " *555-555-0001\r\n";
    net.write("BBSLIST.5", text);
    run_to_wait("2");
    EXPECT_EQ(row(1).substr(0, 22), "BBSLIST.5:1: error: th");
    EXPECT_EQ(row(19).substr(0, 23), "BBSLIST.5:19: error: th");
    EXPECT_EQ(row(20), "and 11 more");
    EXPECT_EQ(row(21), "Members running qv30-receive refuse an update whose lists have an error.");
    EXPECT_EQ(row(23), "Send anyway [Y/N]?");
    EXPECT_EQ(con::screen().cursor_y, 23);
}

// A partial update checks only its own group's lists; warnings (a
// connect.net without a node's line) and the subs lists never ask.
TEST_F(ListCheck, OnlyTheListsToSendAndOnlyTheirErrors) {
    net.write("BBSLIST.7", kBrokenBbsList);
    net.write("CONNECT.5", "@1 5=1\r\n");
    net.write("SUBS.5", "@2 *555-555-0002\r\n");
    run("2x5\rq");
    EXPECT_EQ(packets(), 1u);
    run_to_wait("1");
    EXPECT_EQ(row(1).substr(0, 20), "BBSLIST.7:2: error: ");
}

TEST_F(ListCheck, ANodeListSentAsAFileIsCheckedToo) {
    net.write("BBSLIST.5", kBrokenBbsList);
    run("4BBSLIST.5\rnq");
    EXPECT_FALSE(net.exists("PQV30.NET"));
    run("4BBSLIST.5\ry5\rq");
    EXPECT_EQ(packets(), 1u);
    run("4TEST.ZIP\r5\rq");  // no node list's name, no check
    EXPECT_EQ(packets(), 2u);
}

TEST_F(ListCheck, UnknownNodesAndTheOwnNodeAreAskedAbout) {
    run_to_wait("4TEST.ZIP\r0\r4\r5\r9\r1\r9\r");
    const int y = con::screen().cursor_y;
    EXPECT_EQ(row(y - 2), "Quorvan:  @1 is this system's own node.");
    EXPECT_EQ(row(y - 1), "Quorvan:  Not in BBSLIST.NET: @9.");
    EXPECT_EQ(row(y), "Send anyway [Y/N]?");
    run("4TEST.ZIP\r9\rnq");
    run("4TEST.ZIP\r9\r\x1bq");
    EXPECT_FALSE(net.exists("PQV30.NET"));
    run("4TEST.ZIP\r9\ryq");
    run("4TEST.ZIP\r7\rq");  // a known node: no question
    EXPECT_EQ(packets(), 2u);
}

TEST_F(ListCheck, ManyUnknownNodesFitOneRow) {
    std::string keys = "4TEST.ZIP\r0\r40\r";
    for (int n = 100; n < 140; ++n) keys += std::to_string(n) + "\r";
    run_to_wait(keys);
    const std::string shown = row(con::screen().cursor_y - 1);
    EXPECT_TRUE(shown.starts_with("Quorvan:  Not in BBSLIST.NET: @100, @101, ")) << shown;
    EXPECT_TRUE(shown.ends_with(" more.")) << shown;
    EXPECT_LE(shown.size(), 79u);
}

// A DOS-era tree's network software reads every group list: their nodes
// are known. WWIV 5 reads only BBSLIST.NET, which the question then says.
TEST_F(ListCheck, NodesOfGroupListsAreKnownAsTheTreesSoftwareReadsThem) {
    net.write("BBSLIST.5", "@50 \"Fifty\"\r\n");
    net.write("BBSLIST.7", "@70 \"Seventy\"\r\n");
    // Every way of sending, to one node and to several: no question.
    size_t sent = 0;
    for (const std::string update : {"1x", "2x", "3x", "4TEST.ZIP\r"}) {
        SCOPED_TRACE(update);
        run(update + "50\rq");
        run(update + "0\r2\r50\r70\rq");
        EXPECT_EQ(packets(), sent += 2);
    }
    run_to_wait("4TEST.ZIP\r0\r2\r50\r90\r");
    EXPECT_EQ(row(con::screen().cursor_y - 1), "Quorvan:  Not in BBSLIST.NET: @90.");

    bbs::RunRecord wwiv5 = net.run();
    wwiv5.tree = netfiles::TreeKind::kWwiv5;
    net.keys().type("4TEST.ZIP\r0\r3\r50\r70\r90\r");
    EXPECT_THROW(update::update_menu(wwiv5), con::KeysExhausted);
    const int y = con::screen().cursor_y;
    EXPECT_EQ(row(y - 3), "Quorvan:  Not in BBSLIST.NET: @90.");
    EXPECT_EQ(row(y - 2), "Quorvan:  WWIV 5 reads only BBSLIST.NET: @50 is in BBSLIST.5 only.");
    EXPECT_EQ(row(y - 1), "Quorvan:  WWIV 5 reads only BBSLIST.NET: @70 is in BBSLIST.7 only.");
}

// This system's own node without its % or & in the BBSLIST.NET a full
// update sends: every member would refuse its later updates.
TEST_F(ListCheck, TheOwnNodeWithoutItsMarkIsAskedAbout) {
    const std::string unmarked =
        "@1 *555-555-0001 #9600 \"One\"\r\n@5 \"Five\"\r\n@7 \"Seven\"\r\n";
    net.write("BBSLIST.NET", unmarked);
    net.write("BBSLIST.5", unmarked);
    run_to_wait("1");
    // The row's 79 characters hold it up to "refuse".
    EXPECT_EQ(row(1),
              "BBSLIST.NET:1: error: @1, this system, has no % or & mark: members will refuse");
    // Members do not check the sender's own mark: this update they take.
    EXPECT_EQ(row(2),
              "Members running qv30-receive take this update, then refuse every later one.");
    EXPECT_EQ(row(4), "Send anyway [Y/N]?");
    run("1nq");
    EXPECT_FALSE(net.exists("PQV30.NET"));

    // With an error members find as well, they refuse this one too.
    net.write("BBSLIST.5", unmarked + "@9 *555-555-0009\r\n");
    run_to_wait("1");
    EXPECT_EQ(row(3), "Members running qv30-receive refuse an update whose lists have an error.");
    EXPECT_EQ(row(5), "Send anyway [Y/N]?");
}

// Without a BBSLIST.NET that lists a node, no node can be told unknown.
TEST_F(ListCheck, ABbsListWithoutNodesTellsNothing) {
    net.write("BBSLIST.NET", "~1234567890\r\n; no nodes yet\r\n");
    net.write("BBSLIST.5", "~1234567890\r\n");
    run("4TEST.ZIP\r9\rq");
    std::filesystem::remove(net.host_path("BBSLIST.NET"));
    run("4TEST.ZIP\r9\rq");
    EXPECT_EQ(packets(), 2u);
}

}  // namespace
