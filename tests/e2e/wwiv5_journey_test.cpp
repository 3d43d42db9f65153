// The real qv30 in an 80 x 25 pty on a copy of a BBS tree made by WWIV 5's
// own configuration program (tests/fixtures/wwiv5-bbs), and on variants of
// it: the first run offers the network of networks.json and writes QV30.CFG;
// the editor opens each existing list, saves the LF-only callout.net byte for
// byte as it was and creates a missing connect.net under that name; a file
// sent as type 4 becomes a packet in the network directory. A broken
// config.json ends the start with one line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bbs/records.h"
#include "tests/support/pty_harness.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyOptions;
using e2e::PtySession;
using std::chrono::milliseconds;
using test_support::read_file;

// Waits are generous: a loaded machine runs these too.
constexpr milliseconds kPatience{30000};
constexpr char kF1[] = "\x1bOP";
constexpr char kCtrlZ[] = "\x1a";

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Replaces the one `from` in the file with `to`.
void edit_file(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = read_file(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    write_file(path, text.replace(at, from.size(), to));
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

uint16_t u16_at(const std::string& b, size_t off) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b.at(off)) |
                                 (static_cast<uint8_t>(b.at(off + 1)) << 8));
}

// QV30.CFG as the first run makes it on the tree: TESTNET, node 1, group 1,
// minor type 5.
std::string qv30_cfg(const std::string& dir) {
    bbs::quorvan_config_rec own;
    bbs::set_field_text(own.boardname, "My WWIV BBS");
    bbs::set_field_text(own.sysopname, "The New Sysop");
    bbs::set_field_text(own.name, "TESTNET");
    bbs::set_field_text(own.dir, dir);
    own.sysnum = 1;
    own.grpnum = 1;
    own.minortype = 5;
    const std::vector<uint8_t> bytes = bbs::encode(own);
    return {bytes.begin(), bytes.end()};
}

const std::string kNetworkDirEntry = R"("dir": "newnet.dir/")";
// Deep enough that the absolute path passes the 68 characters of QV30.CFG,
// while the relative one fits.
const std::string kLongRelativeDir = "deep-inside-the-bbs/holding-the-networks/newnet.dir/";

// A variant of the fixture: how the copy is changed, and the directory
// QV30.CFG must hold afterwards.
struct Tree {
    const char* what;
    std::function<void(const fs::path& bbs)> change;
    std::string stored_dir;
};

const Tree kTrees[] = {
    {"AsWwiv5LeftIt", [](const fs::path&) {}, "newnet.dir/"},
    {"NoConfigDat", [](const fs::path& bbs) { fs::remove(bbs / "config.dat"); }, "newnet.dir/"},
    {"DirWithoutSeparator",
     [](const fs::path& bbs) {
         edit_file(bbs / "data/networks.json", kNetworkDirEntry, R"("dir": "newnet.dir")");
     },
     "newnet.dir"},
    {"LongAbsoluteDirInsideTheTree",
     [](const fs::path& bbs) {
         fs::create_directories((bbs / kLongRelativeDir).parent_path().parent_path());
         fs::rename(bbs / "newnet.dir", bbs / kLongRelativeDir);
         const std::string absolute = (bbs / kLongRelativeDir).string();
         ASSERT_GT(absolute.size(), 68u);
         edit_file(bbs / "data/networks.json", kNetworkDirEntry, R"("dir": ")" + absolute + "\"");
     },
     kLongRelativeDir},
};

// Test names and failures show a variant by its name.
void PrintTo(const Tree& tree, std::ostream* os) {
    *os << tree.what;
}

class Wwiv5Tree : public ::testing::Test {
  protected:
    Wwiv5Tree() {
        bbs.copy_wwiv5_tree();
        options.cwd = bbs_dir().string();
    }

    static fs::path bbs_dir() { return fs::current_path(); }

    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    PtyOptions options;
};

// Keys to send, then a text to wait for.
struct Step {
    std::string keys;
    std::string shown;
};

// Runs the steps in order; a failure names the text that did not come and
// shows what the screen held instead.
::testing::AssertionResult run_steps(PtySession& s, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        s.send(step.keys);
        if (!s.wait_for_text(step.shown, kPatience)) {
            return ::testing::AssertionFailure() << "no \"" << step.shown << "\" on\n"
                                                 << s.screen().text();
        }
    }
    return ::testing::AssertionSuccess();
}

const Step kBackToEditorMenu{kCtrlZ, "Editor  Sub-System"};

class Wwiv5Journey : public Wwiv5Tree, public ::testing::WithParamInterface<Tree> {};

TEST_P(Wwiv5Journey, FirstRunEditAndSend) {
    GetParam().change(bbs_dir());
    if (HasFatalFailure()) return;
    const fs::path net = bbs_dir() / fs::path(GetParam().stored_dir);
    fs::remove(net / "connect.net");
    const std::string callout = read_file(net / "callout.net");
    const std::string subs = read_file(net / "subs.lst");

    PtySession s({QV30_BINARY}, options);
    ASSERT_TRUE(run_steps(s, {
                                 {"", "Network  : TESTNET  @1"},
                                 {"y", "Enter your group number, 0 for 'NET' :"},
                                 {"1\r", "Enter your minor type (less than 65535):"},
                                 {"5\r", "Configuration Complete.  Press Any Key..."},
                                 {"x", "My WWIV BBS  TESTNET  @1"},
                             }));
    EXPECT_EQ(read_file(bbs_dir() / "QV30.CFG"), qv30_cfg(GetParam().stored_dir));

    // Every existing list opens; F1 on the LF-only callout.net writes it
    // back as it was.
    ASSERT_TRUE(run_steps(s, {
                                 {"x", "Main Menu"},
                                 {"e", "Editor  Sub-System"},
                                 {"1", "\"Node two BBS\""},
                                 kBackToEditorMenu,
                                 {"21\r", "\"Node one BBS\""},
                                 kBackToEditorMenu,
                                 {"42\r", "@4 2=0.00"},
                                 kBackToEditorMenu,
                                 {"5", "\"TESTPW3\""},
                                 {kF1, "\"TESTPW3\""},
                                 kBackToEditorMenu,
                             }));
    EXPECT_EQ(read_file(net / "callout.net"), callout);

    // A list that does not exist yet is made under the name WWIV 5 opens.
    ASSERT_TRUE(run_steps(s, {
                                 {"3", "F1: Save"},
                                 {"@1 2=0.00\r", "@1 2=0.00"},
                                 {kF1, "@1 2=0.00"},
                                 kBackToEditorMenu,
                             }));
    EXPECT_EQ(read_file(net / "connect.net"), "@1 2=0.00\r\n");

    ASSERT_TRUE(
        run_steps(s, {
                         {"q", "Main Menu"},
                         {"u", "Update  Sub-System"},
                         {"4", "Please Enter Filename and Extention (EX: TEST.ZIP) :"},
                         {"subs.lst\r", "Enter Node Number to Update, 0 for Multiple Nodes :"},
                         {"2\r", "Update  Sub-System"},
                     }));
    const std::string packet = read_file(net / "pqv30.net");
    ASSERT_EQ(packet.size(), 24 + subs.size());
    EXPECT_EQ(u16_at(packet, 0), 2);   // tosys
    EXPECT_EQ(u16_at(packet, 4), 1);   // fromsys
    EXPECT_EQ(u16_at(packet, 8), 27);  // main_type
    EXPECT_EQ(u16_at(packet, 10), 5);  // minor_type
    EXPECT_EQ(u16_at(packet, 18), subs.size());
    EXPECT_EQ(packet.substr(24), subs);

    ASSERT_TRUE(run_steps(s, {{"q", "Main Menu"}}));
    s.send("q");
    const auto status = s.wait_exit(kPatience);
    ASSERT_TRUE(status && WIFEXITED(*status)) << s.screen().text();
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(entries(net), (std::vector<std::string>{"bbslist.1", "bbslist.2", "bbslist.net",
                                                      "callout.net", "connect.1", "connect.2",
                                                      "connect.net", "pqv30.net", "subs.lst"}));
}

INSTANTIATE_TEST_SUITE_P(, Wwiv5Journey, ::testing::ValuesIn(kTrees),
                         [](const auto& test_info) { return std::string(test_info.param.what); });

// A full update on the tree: the archive is made and named in lower case,
// and gone after the program ends.
TEST_F(Wwiv5Tree, FullUpdateArchiveIsLowerCaseAndCleanedUp) {
    const fs::path net = bbs_dir() / "newnet.dir";
    write_file(bbs_dir() / "QV30.CFG", qv30_cfg("newnet.dir"));

    PtySession s({QV30_BINARY}, options);
    ASSERT_TRUE(run_steps(s, {
                                 {"", "My WWIV BBS  TESTNET  @1"},
                                 {"x", "Main Menu"},
                                 {"u", "Update  Sub-System"},
                                 {"1", "Quorvan:  Compression Complete.  Press Any Key..."},
                             }));
    EXPECT_TRUE(s.screen().contains("bbslist.net"));
    EXPECT_TRUE(fs::exists(net / "qvupdate.flu"));
    EXPECT_EQ(std::system(
                  ("unzip -tq '" + (net / "qvupdate.flu").string() + "' >/dev/null 2>&1").c_str()),
              0);
    ASSERT_TRUE(run_steps(s, {
                                 {"x", "Enter Node Number to Update, 0 for Multiple Nodes :"},
                                 {"2\r", "Update  Sub-System"},
                             }));
    const std::string archive = read_file(net / "qvupdate.flu");
    EXPECT_EQ(read_file(net / "pqv30.net").substr(24), archive);
    ASSERT_TRUE(run_steps(s, {{"q", "Main Menu"}}));
    s.send("q");
    ASSERT_TRUE(s.wait_exit(kPatience));
    EXPECT_FALSE(fs::exists(net / "qvupdate.flu"));
    EXPECT_TRUE(fs::exists(net / "pqv30.net"));
}

TEST_F(Wwiv5Tree, BrokenConfigJsonEndsTheStartWithOneLine) {
    fs::remove(bbs_dir() / "config.dat");
    edit_file(bbs_dir() / "config.json", R"("sysopname": "The New Sysop",)", "");
    PtySession s({QV30_BINARY}, options);
    const auto status = s.wait_exit(kPatience);
    ASSERT_TRUE(status && WIFEXITED(*status)) << s.screen().text();
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_TRUE(s.screen().contains(
        "Unable to read config.json: config.sysopname is missing or not a text."))
        << s.screen().text();
    EXPECT_FALSE(fs::exists(bbs_dir() / "QV30.CFG"));
}

}  // namespace
