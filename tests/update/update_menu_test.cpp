#include "update/update_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bbs/network.h"
#include "dos/archiver.h"
#include "netfiles/update_contents.h"
#include "signing/key_file.h"
#include "signing/signed_archive.h"
#include "sys/termination.h"
#include "tests/support/expected_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/update/contents_for_key.h"
#include "tests/update/network_dir.h"
#include "tests/update/packet_reader.h"
#include "update/packing.h"
#include "update/update_signing.h"

namespace {

using update_test::DirForm;
using update_test::NetworkDirectory;
using update_test::row;

// Output and exit status of an independent ZIP reader on `archive`.
struct Unzip {
    std::vector<std::string> lines;
    int status = -1;
};
Unzip run_unzip(const std::string& options, const std::string& archive,
                const std::string& member = "") {
    std::vector<std::string> argv = {"unzip", options, archive};
    if (!member.empty()) argv.push_back(member);
    const test_support::ProgramRun run = test_support::run_program(argv);
    Unzip u;
    u.status = run.exit_code;
    std::istringstream output(run.output);
    for (std::string s; std::getline(output, s);) {
        if (!s.empty() && s.back() == '\r') s.pop_back();
        u.lines.push_back(s);
    }
    return u;
}

std::vector<std::string> entries_of(const std::string& archive) {
    std::vector<std::string> names = run_unzip("-Z1", archive).lines;
    std::sort(names.begin(), names.end());
    return names;
}

// A network directory as a coordinator keeps it: node lists of several
// groups, subs lists, the feedback header, and files no update takes.
void fill_node_lists(const NetworkDirectory& net) {
    for (const char* name : {"BBSLIST.NET", "BBSLIST.5", "bbslist.7", "CONNECT.NET", "CONNECT.5",
                             "connect.7", "SUBS.5", "SUBS.7", "FBACKHDR.NET", "CALLOUT.NET"}) {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += std::string(name) + " line " + std::to_string(i) + "\r\n";
        net.write(name, text);
    }
}

class UpdateMenu : public ::testing::Test {
  protected:
    explicit UpdateMenu(DirForm form = DirForm::kDosRelative) : net(form) {}

    // Runs the menu on the typed keys; the last key must be its Q.
    void run(const std::string& keys) {
        net.keys().type(keys);
        update::update_menu(net.run());
        EXPECT_EQ(net.keys().keys_left(), 0u);
    }

    NetworkDirectory net;
};

TEST_F(UpdateMenu, RowsKeysAndColours) {
    EXPECT_THROW(update::update_menu(net.run()), con::KeysExhausted);
    for (int y = 0; y < con::kRows; ++y) {
        const auto shown = expected_screens::kUpdateMenu.find(y);
        EXPECT_EQ(row(y), shown == expected_screens::kUpdateMenu.end() ? "" : shown->second)
            << "row " << y << " " << expected_screens::kWhere;
    }
    EXPECT_EQ(con::screen().row_text(14).substr(0, 12), "[Command]>  ");
    EXPECT_EQ(con::screen().cursor_x, 11);
    EXPECT_EQ(con::screen().cursor_y, 14);
    for (int y = 0; y < con::kRows; ++y)
        EXPECT_EQ(con::screen().row_attrs(y), con::screen().row_attrs(0)) << "row " << y;
    EXPECT_EQ(con::screen().at(0, 0).attr, con::make_attr(15, 1));
}

TEST_F(UpdateMenu, OtherKeysOnlyRedrawAndBothQsQuit) {
    fill_node_lists(net);
    const auto before = net.entries();
    for (const char* quit : {"q", "Q"}) {
        net.keys().type("x05\r\x1b");
        for (uint8_t scan : {con::scan::kF1, con::scan::kUp}) net.keys().extended_key(scan);
        run(quit);
    }
    EXPECT_EQ(net.entries(), before);
}

TEST_F(UpdateMenu, PgDnLeavesLikeQBecauseItsScanCodeIsAQ) {
    net.keys().extended_key(con::scan::kPgDn);
    update::update_menu(net.run());  // returns: the scan code 81 is read as "Q"
    EXPECT_EQ(net.keys().keys_left(), 0u);
}

TEST_F(UpdateMenu, SendOtherFileAsksBelowTheCommandPrompt) {
    EXPECT_THROW(run("4"), con::KeysExhausted);
    EXPECT_EQ(row(14), "[Command]>");
    EXPECT_EQ(row(15), "Please Enter Filename and Extention (EX: TEST.ZIP) :");
    EXPECT_EQ(con::screen().cursor_y, 15);
}

TEST_F(UpdateMenu, PackingMessagesAroundTheArchiversLines) {
    fill_node_lists(net);
    EXPECT_THROW(run("1"), con::KeysExhausted);  // ends at the key wait
    EXPECT_EQ(row(0), "Quorvan:  Compressing Update File...");
    const std::string text = con::screen().text();
    EXPECT_NE(text.find("BBSLIST.NET"), std::string::npos) << text;
    EXPECT_NE(text.find("FBACKHDR.NET"), std::string::npos) << text;
    int last = con::kRows - 1;
    while (last > 0 && row(last).empty()) --last;
    EXPECT_EQ(row(last), "Quorvan:  Compression Complete.  Press Any Key...");
    EXPECT_EQ(row(last - 1), "");
    EXPECT_EQ(con::screen().at(0, 0).attr, con::make_attr(7, 0));
}

TEST_F(UpdateMenu, AnExtendedKeyAtTheCompressionWaitLeavesItsScanCodeForTheNodePrompt) {
    fill_node_lists(net);
    net.keys().type("1");
    net.keys().extended_key(con::scan::kPgDn);  // its 0 answers "Press Any Key..."
    EXPECT_THROW(update::update_menu(net.run()), con::KeysExhausted);
    // The scan code 81 is the node prompt's first key: a "Q", echoed.
    EXPECT_EQ(row(con::screen().cursor_y), "Enter Node Number to Update, 0 for Multiple Nodes : Q");
}

struct PackCase {
    char key;
    const char* archive;
    std::vector<std::string> entries;
};

class UpdateMenuDirForms : public UpdateMenu, public ::testing::WithParamInterface<DirForm> {
  protected:
    UpdateMenuDirForms() : UpdateMenu(GetParam()) {}
};

TEST_P(UpdateMenuDirForms, EachUpdatePacksItsFilesAndSendsTheArchive) {
    fill_node_lists(net);
    const PackCase cases[] = {
        {'1',
         "QVUPDATE.FLU",
         {"BBSLIST.5", "BBSLIST.NET", "CONNECT.5", "CONNECT.NET", "FBACKHDR.NET", "SUBS.5",
          "SUBS.7", "bbslist.7", "connect.7"}},
        {'2', "QVUPDATE.PRT", {"BBSLIST.5", "CONNECT.5", "FBACKHDR.NET", "SUBS.5"}},
        {'3', "QVUPDATE.SBS", {"SUBS.5", "SUBS.7"}},
    };
    size_t sent = 0;
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.archive);
        run(std::string(1, c.key) + "x5\rq");
        const std::string archive = net.host_path(c.archive);
        EXPECT_EQ(entries_of(archive), c.entries);
        EXPECT_EQ(run_unzip("-tq", archive).status, 0);
        const update_test::PacketFile file =
            update_test::walk_packets(net.read("PQV30.NET").value());
        EXPECT_TRUE(file.whole);
        ASSERT_EQ(file.packets.size(), ++sent);
        EXPECT_EQ(file.packets.back().body, net.read(c.archive).value());
    }

    update::cleanup(net.run().network);
    for (const char* archive : {"QVUPDATE.FLU", "QVUPDATE.PRT", "QVUPDATE.SBS"})
        EXPECT_FALSE(net.exists(archive)) << archive;
    EXPECT_TRUE(net.exists("PQV30.NET"));
    EXPECT_TRUE(net.exists("BBSLIST.NET"));
}

// Each archive leaves signed by QV30.KEY, made at the first packing: the
// entries and everything before the comment are those of the unsigned
// archive of the same runs, and the packet's body is the archive whole.
TEST_P(UpdateMenuDirForms, EachArchiveIsSignedOverTheUnsignedArchivesBytes) {
    fill_node_lists(net);
    for (const update::ArchiveRow& row : update::archive_rows()) {
        const netfiles::UpdateContents& kind = netfiles::contents_of(row.kind);
        SCOPED_TRACE(std::string(kind.archive));
        run(std::string(1, row.key) + "x5\rq");
        const auto archive = net.read(std::string(kind.archive)).value();
        const std::string signed_bytes(archive.begin(), archive.end());

        const bbs::Network& network = net.run().network;
        const dos::HostPath unsigned_path = dos::resolve("UNSIGNED.ZIP");
        for (size_t i = 0; i < kind.runs.size(); ++i) {
            dos::ArchiveRequest request = update::archiver_request(kind, kind.runs[i], network);
            request.archive = unsigned_path;
            request.fresh = i == 0;
            ASSERT_TRUE(dos::run_archiver(request, [](const std::string&) {}).archive_written);
        }
        const std::string unsigned_bytes = test_support::read_file(unsigned_path.host());
        ASSERT_EQ(signed_bytes.size(), unsigned_bytes.size() + signing::kSignatureLineLength);
        EXPECT_EQ(signed_bytes.substr(0, unsigned_bytes.size() - 2),
                  unsigned_bytes.substr(0, unsigned_bytes.size() - 2));

        const signing::ArchiveSignature signature = signing::read_signature(archive);
        ASSERT_EQ(signature.state, signing::ArchiveSignature::State::kSigned) << signature.problem;
        EXPECT_EQ(signature.fields.node, 1);
        EXPECT_EQ(signature.fields.key,
                  signing::read_key_file(dos::resolve("QV30.KEY")).key->public_key());
        EXPECT_EQ(update_test::walk_packets(net.read("PQV30.NET").value()).packets.back().body,
                  archive);
    }
    EXPECT_EQ(std::filesystem::status("QV30.KEY").permissions(), std::filesystem::perms(0600));
}

INSTANTIATE_TEST_SUITE_P(, UpdateMenuDirForms,
                         ::testing::Values(DirForm::kLinuxAbsolute, DirForm::kDosRelative,
                                           DirForm::kDosDrive),
                         update_test::param_name);

// What Linux tools leave beside a list is no DOS name, so no update packs
// it and sends it to the whole group.
TEST_F(UpdateMenu, BackupsOfTheListsAreNotPacked) {
    fill_node_lists(net);
    for (const char* backup : {"bbslist.net~", "BBSLIST.NET.bak", "connect.net.orig"})
        net.write(backup, "old");
    run("1x5\rq");
    EXPECT_EQ(
        entries_of(net.host_path("QVUPDATE.FLU")),
        (std::vector<std::string>{"BBSLIST.5", "BBSLIST.NET", "CONNECT.5", "CONNECT.NET",
                                  "FBACKHDR.NET", "SUBS.5", "SUBS.7", "bbslist.7", "connect.7"}));
}

TEST_F(UpdateMenu, SecondFullUpdateRefreshesTheSameArchive) {
    fill_node_lists(net);
    run("1x5\rq");
    net.write("BBSLIST.NET", "changed\r\n");
    run("1x5\rq");
    EXPECT_EQ(entries_of(net.host_path("QVUPDATE.FLU")).size(), 9u);
    EXPECT_EQ(run_unzip("-p", net.host_path("QVUPDATE.FLU"), "BBSLIST.NET").lines,
              std::vector<std::string>{"changed"});
}

// Nothing packed is no "Complete", and nothing is sent: neither a missing
// archive nor one an earlier update of the run left.
TEST_F(UpdateMenu, NothingToPackSendsNothing) {
    net.write("PQV30.NET", "old");
    EXPECT_THROW(run("3"), con::KeysExhausted);  // ends at the key wait
    int last = con::kRows - 1;
    while (last > 0 && row(last).empty()) --last;
    EXPECT_EQ(row(last), "Quorvan:  Nothing Packed.  Nothing Sent.  Press Any Key...");
    EXPECT_EQ(row(last - 2), "  Nothing to pack; QVUPDATE.SBS not made");
    EXPECT_EQ(con::screen().text().find("Complete"), std::string::npos);
    run("3xq");  // no node is asked for
    EXPECT_FALSE(net.exists("QVUPDATE.SBS"));

    fill_node_lists(net);
    run("3x5\rq");
    const auto packets = net.read("PQV30.NET");
    for (const char* subs : {"SUBS.5", "SUBS.7"}) std::filesystem::remove(net.host_path(subs));
    run("3xq");  // the archive of the first stays, but is not sent again
    EXPECT_EQ(net.read("PQV30.NET"), packets);
}

// An archive the archiver may not replace (read-only) fails the packing:
// the screen says so, the key after it goes back to the menu and nothing is
// sent.
TEST_F(UpdateMenu, FailedPackingSendsNothing) {
    fill_node_lists(net);
    const std::pair<char, const char*> archives[] = {
        {'1', "QVUPDATE.FLU"}, {'2', "QVUPDATE.PRT"}, {'3', "QVUPDATE.SBS"}};
    for (const auto& [key, archive] : archives) {
        SCOPED_TRACE(std::string(archive) + " read-only");
        std::filesystem::remove(net.host_path(archive));
        run(std::string(1, key) + "x5\rq");  // a good archive first
        std::filesystem::permissions(net.host_path(archive), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        const auto packets = net.read("PQV30.NET");
        EXPECT_THROW(run(std::string(1, key)), con::KeysExhausted);  // at the key wait
        int last = con::kRows - 1;
        while (last > 0 && row(last).empty()) --last;
        EXPECT_EQ(row(last), "Quorvan:  Compression Failed.  Nothing Sent.  Press Any Key...");
        EXPECT_EQ(con::screen().text().find("Compression Complete."), std::string::npos);
        run(std::string(1, key) + "xq");  // no node is asked for
        EXPECT_EQ(net.read("PQV30.NET"), packets);
    }
}

// A key file that is not the coordinator's own stops the packing before
// anything is packed, with one line saying why; it is left as it is.
TEST_F(UpdateMenu, AKeyFileThatIsNotTheCoordinatorsStopsThePacking) {
    fill_node_lists(net);
    const struct {
        const char* what;
        std::function<void()> make;
        std::string says;
    } cases[] = {
        {"readable by others",
         [] {
             std::ofstream("QV30.KEY") << std::string(105, 'k');
             std::filesystem::permissions("QV30.KEY", std::filesystem::perms(0644));
         },
         "  QV30.KEY is open to others (mode 0644); a secret key must not be (chmod 600)"},
        {"a link", [] { std::filesystem::create_symlink("elsewhere", "QV30.KEY"); },
         "  QV30.KEY is a symbolic link: a key is read only from a file of its own"},
        {"short",
         [] {
             std::ofstream("QV30.KEY") << "qv30-secret-key short\n";
             std::filesystem::permissions("QV30.KEY", std::filesystem::perms(0600));
         },
         "  QV30.KEY is 22 bytes, not the 105 of a qv30 secret key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("QV30.KEY");
        c.make();
        net.write("PQV30.NET", "old");
        EXPECT_THROW(run("1"), con::KeysExhausted);  // at the key wait
        EXPECT_EQ(row(1), c.says);                   // one line
        int last = con::kRows - 1;
        while (last > 0 && row(last).empty()) --last;
        EXPECT_EQ(row(last), "Quorvan:  Not Signed.  Nothing Sent.  Press Any Key...");
        run("1xq");  // no node is asked for
        EXPECT_FALSE(net.exists("QVUPDATE.FLU"));
        EXPECT_EQ(net.read("PQV30.NET"), std::vector<uint8_t>({'o', 'l', 'd'}));
        EXPECT_EQ(std::filesystem::symlink_status("QV30.KEY").type(),
                  std::string(c.what) == "a link" ? std::filesystem::file_type::symlink
                                                  : std::filesystem::file_type::regular);
    }
}

// The secret key is never packed, not even under a list's name.
TEST_F(UpdateMenu, TheSigningKeyIsNeverPacked) {
    fill_node_lists(net);
    ASSERT_TRUE(update::coordinator_key().key);
    std::filesystem::create_hard_link("QV30.KEY", net.host_path("BBSLIST.KEY"));
    EXPECT_THROW(run("1"), con::KeysExhausted);  // at the key wait
    EXPECT_NE(con::screen().text().find("  BBSLIST.KEY is the signing key QV30.KEY: nothing is "
                                        "packed"),
              std::string::npos)
        << con::screen().text();
    run("1xq");  // no node is asked for
    EXPECT_FALSE(net.exists("QVUPDATE.FLU"));
    EXPECT_FALSE(net.exists("PQV30.NET"));
}

// Each packing makes its archive anew: what an earlier packing (or anything
// else) left there is not sent again, neither a list deleted since nor a
// file that is no ZIP.
TEST_F(UpdateMenu, EachPackingMakesItsArchiveAnew) {
    fill_node_lists(net);
    run("1x5\rq");
    const size_t first = entries_of(net.host_path("QVUPDATE.FLU")).size();
    std::filesystem::remove(net.host_path("BBSLIST.5"));
    run("1x5\rq");
    const std::vector<std::string> second = entries_of(net.host_path("QVUPDATE.FLU"));
    EXPECT_EQ(second.size(), first - 1);
    EXPECT_EQ(std::count(second.begin(), second.end(), "BBSLIST.5"), 0);

    // Whatever the first run finds: with the group's lists gone it packs
    // nothing, and the second run makes the archive anew all the same.
    run("2x5\rq");
    ASSERT_EQ(entries_of(net.host_path("QVUPDATE.PRT")).size(), 3u);
    std::filesystem::remove(net.host_path("CONNECT.5"));
    run("2x5\rq");
    EXPECT_EQ(entries_of(net.host_path("QVUPDATE.PRT")),
              (std::vector<std::string>{"FBACKHDR.NET", "SUBS.5"}));

    net.write("QVUPDATE.SBS", "not a ZIP");
    run("3x5\rq");
    EXPECT_EQ(entries_of(net.host_path("QVUPDATE.SBS")),
              (std::vector<std::string>{"SUBS.5", "SUBS.7"}));
}

// The longest directory the configuration holds, 68 characters, far past
// what a DOS command line of 120 characters would have allowed.
TEST_F(UpdateMenu, LongestLinuxNetworkDirectory) {
    const std::string base = std::filesystem::current_path().string() + "/";
    const std::string dir = base + std::string(68 - base.size() - 5, 'n') + "/NET/";
    ASSERT_EQ(dir.size(), 68u);
    std::filesystem::create_directories(dir);
    net.set_dir(dir);
    fill_node_lists(net);
    for (const char* name : {"BBSLIST.5", "CONNECT.5", "SUBS.5", "FBACKHDR.NET"})
        std::filesystem::copy_file(net.host_path(name), dir + name);
    run("2x0\r1\r9\rq");
    EXPECT_EQ(entries_of(dir + "QVUPDATE.PRT"),
              (std::vector<std::string>{"BBSLIST.5", "CONNECT.5", "FBACKHDR.NET", "SUBS.5"}));
    EXPECT_TRUE(std::filesystem::exists(dir + "PQV30.NET"));
    update::cleanup(net.run().network);
    EXPECT_FALSE(std::filesystem::exists(dir + "QVUPDATE.PRT"));
}

TEST_F(UpdateMenu, CleanupWithoutArchivesAndOnTermination) {
    update::cleanup(net.run().network);  // nothing to delete: no message, no failure
    EXPECT_EQ(row(0), "");

    // As the program registers it for a hang-up or SIGTERM.
    const int id = update::register_cleanup_on_termination(net.run().network);
    net.write("PQV30.NET", "packet");
    for (const char* archive : {"QVUPDATE.FLU", "QVUPDATE.PRT", "QVUPDATE.SBS"})
        net.write(archive, "zip");
    sys::run_cleanups();
    EXPECT_EQ(net.entries(), std::vector<std::string>{"PQV30.NET"});
    sys::unregister(id);
}

// What each archiver run is handed, with the group and the directory as
// they are passed; WWIV 5 stores "newnet.dir" without a separator and sees
// only lower-case names, so the archives are named so while the lists are
// matched in any case.
TEST(ArchiverRequests, FromTheTableWithTheNetworkGiven) {
    struct Run {
        std::string archive;
        std::vector<std::string> patterns;
    };
    const auto runs_of = [](char key, const bbs::Network& network) {
        const netfiles::UpdateContents& contents = update_test::contents_for_key(key);
        std::vector<Run> runs;
        for (const netfiles::ArchiverRun run : contents.runs) {
            const dos::ArchiveRequest r = update::archiver_request(contents, run, network);
            EXPECT_EQ(r.directory.dos(), network.dir.dos());
            runs.push_back({r.archive.dos(), r.patterns});
        }
        return runs;
    };
    const auto expect_runs = [](const std::vector<Run>& got, const std::vector<Run>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].archive, want[i].archive) << "run " << i;
            EXPECT_EQ(got[i].patterns, want[i].patterns) << "run " << i;
        }
    };
    const bbs::Network dos_tree{dos::resolve_directory("C:\\WWIV\\NET\\"), 5, false};
    const std::string flu = "C:\\WWIV\\NET\\QVUPDATE.FLU";
    const std::string prt = "C:\\WWIV\\NET\\QVUPDATE.PRT";
    expect_runs(runs_of('1', dos_tree),
                {{flu, {"BBSLIST.*", "CONNECT.*"}}, {flu, {"SUBS.*", "FBACKHDR.NET"}}});
    expect_runs(runs_of('2', dos_tree),
                {{prt, {"BBSLIST.5", "CONNECT.5"}}, {prt, {"SUBS.5", "FBACKHDR.NET"}}});
    expect_runs(runs_of('3', dos_tree), {{"C:\\WWIV\\NET\\QVUPDATE.SBS", {"SUBS.*"}}});
    expect_runs(runs_of('2', {dos::resolve_directory("C:\\WWIV\\NET\\"), 0, false}),
                {{prt, {"BBSLIST.0", "CONNECT.0"}}, {prt, {"SUBS.0", "FBACKHDR.NET"}}});
    expect_runs(runs_of('2', {dos::resolve_directory("newnet.dir"), 65535, true}),
                {{"newnet.dir/qvupdate.prt", {"BBSLIST.65535", "CONNECT.65535"}},
                 {"newnet.dir/qvupdate.prt", {"SUBS.65535", "FBACKHDR.NET"}}});
    expect_runs(runs_of('3', {dos::resolve_directory("newnet.dir"), 1, false}),
                {{"newnet.dir/QVUPDATE.SBS", {"SUBS.*"}}});
}

}  // namespace
