/*
 * Runs the configuration step in a scratch directory with scripted input and checks the printed
 * text, the bytes of QV30.CFG and the returned record. A test first writes the host's files and
 * queues the answers, then calls run_step, which leaves the record in the shared variable
 * configured for the checks that follow. Single keys answer the Y/N offers and the pauses, while
 * the two numbers come from separately queued lines, except where typed keys are chosen. The cases
 * cover the first-run dialogue, refused numbers, input that ends early, failed writes, damaged
 * files and trees with JSON files.
 */
#include "ui/config_step.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "bbs/records.h"
#include "console/memory_backend.h"
#include "console/services.h"
#include "dos/atomic_file.h"
#include "tests/support/bbs_files.h"
#include "tests/support/scratch_bbs.h"

namespace {

// How the step ended, and the run's record it built when it did.
enum class ConfigStep { kConfigured, kFailed };
// Overwritten by each run_step, so read it before the next run. If the step throws, the assignment
// never happens and the value of the run before stays.
std::optional<bbs::RunRecord> configured;

ConfigStep run_step() {
    configured = ui::run_configuration_step();
    return configured ? ConfigStep::kConfigured : ConfigStep::kFailed;
}

// These texts are compared character for character, newlines included, so a change of wording in
// the step needs the same change here.
const std::string kNotFound = "\nQV30.CFG not found.  Creating new configuration file.\n";
const std::string kGroupPrompt = "\nEnter your group number, 0 for 'NET' : ";
const std::string kMinorPrompt = "Enter your minor type (less than 65535): ";
const std::string kComplete = "Quorvan Version 3.0 Configuration Complete.  Press Any Key...\n";
const std::string kNotANumber = "That is not a number; please type 0 to 65535.\n";
const std::string kNegative = "A negative number is not allowed; please type 0 to 65535.\n";
const std::string kTooLarge = "That number is too large; please type 0 to 65535.\n";
const std::string kNoNetworks = "\nNo Networks Configured.\n";

using test_support::Network;

// The three differ in what they exercise: a relative directory, an absolute one with the largest
// 16-bit system number, and a number that needs both of its bytes (300 is 0x012C).
const Network kAlpha{"AlphaNet", "NET1\\", 1};
const Network kBeta{"BetaNet", "C:\\BBS\\NET2\\", 65535};
const Network kGamma{"GammaNet", "NET3\\", 300};

std::string offer(const Network& n) {
    return "\nNetwork  : " + n.name + "  @" + std::to_string(n.sysnum) +
           "\nConfigure for this network [Y/N]? ";
}

// QV30.CFG as it must lie on disk, built by offsets rather than by the
// encoder under test.
std::vector<uint8_t> expected_cfg(const std::string& board, const std::string& sysop,
                                  const Network& n, uint16_t grp, uint16_t minor) {
    // The layout is board name at 0 (51 bytes), sysop at 51 (51), network name at 102 (16),
    // directory at 118 (69) and three words from 187; the last four bytes stay zero. The texts are
    // copied without their NUL, which the zero fill supplies, so each must be shorter than its
    // field.
    std::vector<uint8_t> b(197, 0);
    std::memcpy(&b[0], board.data(), board.size());
    std::memcpy(&b[51], sysop.data(), sysop.size());
    std::memcpy(&b[102], n.name.data(), n.name.size());
    std::memcpy(&b[118], n.dir.data(), n.dir.size());
    const uint16_t words[] = {n.sysnum, grp, minor};
    // Low byte first: a minor type of 345 is 0x0159, so byte 191 holds 0x59 and byte 192 holds
    // 0x01.
    for (size_t i = 0; i < 3; ++i) {
        b[187 + 2 * i] = static_cast<uint8_t>(words[i] & 0xff);
        b[188 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
    }
    return b;
}

// The default data directory must name the same place as the fixed path in write_networks, or the
// step would not find the networks.
void write_host(const test_support::ScratchBbs& bbs, const std::string& datadir = "DATA\\") {
    bbs.write("CONFIG.DAT", test_support::config_dat(datadir, "Demo Board", "The Sysop"));
}

void write_networks(const test_support::ScratchBbs& bbs, const std::vector<Network>& networks) {
    bbs.write("DATA/NETWORKS.DAT", test_support::networks_dat(networks));
}

class ConfigStepTest : public ::testing::Test {
  protected:
    // The step opens its files by relative names, so the working directory has to be the scratch
    // directory before it runs. Declared ahead of the console, it is also destroyed after it.
    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    con::ScopedMemoryConsole console{true};

    con::MemoryBackend& keys() { return console.keys(); }
    const std::string& out() { return keys().plain_output(); }

    // The leading :: is needed because the member hides the free function of the same name.
    void write_host(const std::string& datadir = "DATA\\") { ::write_host(bbs, datadir); }
    void write_networks(const std::vector<Network>& networks) { ::write_networks(bbs, networks); }
    // Lines answer the number prompts and are queued apart from the keys given to type(), so a
    // test may queue the key for the last pause before the lines that are read earlier.
    void type_lines(const std::vector<std::string>& lines) {
        for (const auto& l : lines) keys().plain_input_line(l);
    }
};

TEST_F(ConfigStepTest, FirstRunTakesTheSecondNetworkAndWritesQv30CfgExactly) {
    write_host();
    write_networks({kAlpha, kBeta, kGamma});
    // The n passes AlphaNet and the y takes BetaNet, so GammaNet is never offered.
    keys().type("ny");
    type_lines({"12", "345"});
    keys().type("x");  // the key after the completion message

    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    EXPECT_EQ(out(),
              kNotFound + offer(kAlpha) + offer(kBeta) + kGroupPrompt + kMinorPrompt + kComplete);
    // With no key left over, the step has read as many keys as it has prompts and pauses.
    EXPECT_EQ(keys().keys_left(), 0u);
    EXPECT_EQ(bbs.read("QV30.CFG"), expected_cfg("Demo Board", "The Sysop", kBeta, 12, 345));
    // In effect at once, without QV30.CFG being read back.
    EXPECT_EQ(configured->network_name, "BetaNet");
    EXPECT_EQ(configured->network.dir.dos(), "C:\\BBS\\NET2\\");
    EXPECT_EQ(configured->sysnum, 65535);
    EXPECT_EQ(configured->network.group, 12);
    EXPECT_EQ(configured->minor_type, 345);
    // The full listing also shows that writing QV30.CFG left no temporary file behind.
    EXPECT_EQ(bbs.entries(), (std::vector<std::string>{"CONFIG.DAT", "DATA", "QV30.CFG"}));
}

struct DialogueEnd {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    // A function rather than file contents, because the scratch directory exists only once the
    // test runs and some cases need a directory or a FIFO instead of a file.
    std::function<void(test_support::ScratchBbs&)> networks_file;
    std::string keys;
    std::string expected_after_not_found;
};

class DialogueEnds : public ConfigStepTest, public ::testing::WithParamInterface<DialogueEnd> {};

TEST_P(DialogueEnds, EndWithTheirMessageAndNoQv30Cfg) {
    write_host();
    GetParam().networks_file(bbs);
    keys().type(GetParam().keys);
    EXPECT_EQ(run_step(), ConfigStep::kFailed);
    EXPECT_EQ(out(), kNotFound + GetParam().expected_after_not_found);
    EXPECT_EQ(keys().keys_left(), 0u);
    EXPECT_FALSE(bbs.exists("QV30.CFG"));
}

INSTANTIATE_TEST_SUITE_P(
    ConfigStep, DialogueEnds,
    ::testing::Values(
        DialogueEnd{"NoNetworksFile", [](auto&) {}, "", "\nUnable to open NETWORKS.DAT.\n"},
        DialogueEnd{"EmptyNetworksFile", [](auto& d) { d.write("DATA/NETWORKS.DAT", ""); }, "",
                    kNoNetworks},
        DialogueEnd{
            "NEscNOverThree",
            [](auto& d) {
                // The keys n, Esc and N each pass one network, and after the third the list is
                // exhausted.
                d.write("DATA/NETWORKS.DAT", test_support::networks_dat({kAlpha, kBeta, kGamma}));
            },
            "n\x1bN", offer(kAlpha) + offer(kBeta) + offer(kGamma) + kNoNetworks},
        DialogueEnd{"TrailingPieceIsNeverOffered",
                    [](auto& d) {
                        auto bytes = test_support::networks_dat({kAlpha, kBeta});
                        // The 99 bytes of x behind the two records must not count as a third
                        // network; only two answers are queued.
                        bytes.resize(bytes.size() + 99, 'x');
                        d.write("DATA/NETWORKS.DAT", bytes);
                    },
                    "nn", offer(kAlpha) + offer(kBeta) + kNoNetworks},
        // Neither can be read: a FIFO without a writer would wait for ever.
        DialogueEnd{"NetworksFileIsADirectory",
                    [](auto&) { std::filesystem::create_directories("DATA/NETWORKS.DAT"); }, "",
                    "\nUnable to open NETWORKS.DAT.\n"},
        DialogueEnd{"NetworksFileIsAFifo", [](auto&) { ::mkfifo("DATA/NETWORKS.DAT", 0644); }, "",
                    "\nUnable to open NETWORKS.DAT.\n"}),
    [](const auto& test_info) { return std::string(test_info.param.what); });

// Only regular files are read: a directory or FIFO named CONFIG.DAT cannot
// be opened; one named QV30.CFG is a missing configuration, and the
// dialogue's QV30.CFG does not replace it.
TEST(ConfigStep, SpecialFilesAreFilesThatCannotBeOpened) {
    const struct {
        const char* name;
        // Takes the name because the same kind of file is made once as CONFIG.DAT and once as
        // QV30.CFG.
        std::function<void(const char*)> make;
        const char* kind;
    } specials[] = {
        {"directory", [](const char* n) { std::filesystem::create_directory(n); }, "a directory"},
        {"fifo", [](const char* n) { ::mkfifo(n, 0644); }, "a named pipe"},
    };
    for (const auto& special : specials) {
        SCOPED_TRACE(special.name);
        {
            // The inner block ends this directory and console before the second pair is made, so
            // the special CONFIG.DAT does not reach the second half.
            test_support::ScratchBbs dir{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
            con::ScopedMemoryConsole plain(true);
            special.make("CONFIG.DAT");
            EXPECT_EQ(run_step(), ConfigStep::kFailed);
            EXPECT_EQ(plain.keys().plain_output(),
                      "\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n");
        }
        test_support::ScratchBbs dir{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
        con::ScopedMemoryConsole plain(true);
        write_host(dir);
        write_networks(dir, {kAlpha});
        special.make("QV30.CFG");
        // The y takes AlphaNet, the 1 answers the pause after the failed write and the 2 the pause
        // after the completion message.
        plain.keys().type("y12");
        plain.keys().plain_input_line("4 5");
        // A failed write does not fail the step: the record built from the typed values is still
        // returned.
        EXPECT_EQ(run_step(), ConfigStep::kConfigured);
        EXPECT_EQ(plain.keys().plain_output(),
                  kNotFound + offer(kAlpha) + kGroupPrompt + kMinorPrompt +
                      "\nUnable to write QV30.CFG (cannot replace the file: it is " + special.kind +
                      ").  This run uses the values typed.\nPress Any Key...\n" + kComplete);
        EXPECT_EQ(configured->minor_type, 5);
    }
}

// What else the minor type's line held never answers a later prompt (the
// "Filename: " of an F1 without a name would write a file " junk").
TEST_F(ConfigStepTest, RestOfTheMinorTypesLineIsDropped) {
    write_host();
    write_networks({kAlpha});
    keys().type("Yk");
    // The group takes 1 and the minor type takes 2 from the same line; "junk" must be gone before
    // gets() reads, or it would be returned in place of NEXT.TXT.
    type_lines({"1 2 junk", "NEXT.TXT"});
    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    EXPECT_EQ(configured->minor_type, 2);
    std::string line;
    ASSERT_TRUE(con::gets(line));
    EXPECT_EQ(line, "NEXT.TXT");
}

TEST(ConfigStep, ExtendedKeyAnswersTwoPrompts) {
    struct Case {
        uint8_t scan_code;
        Network taken;
        std::string offers;
    };
    const Case cases[] = {
        // F1: its 0 passes AlphaNet, its scan code 59 (';') passes BetaNet.
        {con::scan::kF1, kGamma, offer(kAlpha) + offer(kBeta) + offer(kGamma)},
        // Alt-2's scan code is 121, 'y': BetaNet is taken.
        {0x79, kBeta, offer(kAlpha) + offer(kBeta)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken.name);
        test_support::ScratchBbs dir{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
        con::ScopedMemoryConsole plain(true);
        write_host(dir);
        write_networks(dir, {kAlpha, kBeta, kGamma});
        plain.keys().extended_key(c.scan_code);
        // After F1 the y takes GammaNet and the z ends the pause. After Alt-2 the network is
        // already taken, so the y ends the pause and the z stays unread, which is why the keys
        // left over are not checked here.
        plain.keys().type("yz");
        plain.keys().plain_input_line("1 2");
        ASSERT_EQ(run_step(), ConfigStep::kConfigured);
        EXPECT_EQ(plain.keys().plain_output(),
                  kNotFound + c.offers + kGroupPrompt + kMinorPrompt + kComplete);
        EXPECT_EQ(dir.read("QV30.CFG"), expected_cfg("Demo Board", "The Sysop", c.taken, 1, 2));
    }
}

struct NumberCase {
    const char* what;
    std::vector<std::string> lines;
    uint16_t group;
    uint16_t minor;
    // Holds the prompts as well as the refusals, since a refused number prints its own prompt
    // again.
    std::string between_offer_and_completion;
};

class NumberEntries : public ConfigStepTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberEntries, AreTakenOrRefusedAndAskedAgain) {
    write_host();
    write_networks({kAlpha});
    // The Y takes the only network and the k ends the pause after completion; the numbers come
    // from the queued lines.
    keys().type("Yk");
    type_lines(GetParam().lines);
    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    EXPECT_EQ(out(),
              kNotFound + offer(kAlpha) + GetParam().between_offer_and_completion + kComplete);
    EXPECT_EQ(configured->network.group, GetParam().group);
    EXPECT_EQ(configured->minor_type, GetParam().minor);
    EXPECT_EQ(bbs.read("QV30.CFG"),
              expected_cfg("Demo Board", "The Sysop", kAlpha, GetParam().group, GetParam().minor));
}

// A refusal drops the rest of its line: "70000 2" is too large as a minor type, its 2 is not
// tried, and the next line's 3 is taken. A number with letters behind it is accepted instead and
// the letters wait: "12abc" gives group 12, then "abc" fails the minor prompt and 4 answers it.
// Blank lines are passed over without printing the prompt again.
INSTANTIATE_TEST_SUITE_P(
    ConfigStep, NumberEntries,
    ::testing::Values(
        NumberCase{"TwoNumbersOnOneLine", {"7 42"}, 7, 42, kGroupPrompt + kMinorPrompt},
        NumberCase{
            "Letters",
            {"abc", "5", "x", "9"},
            5,
            9,
            kGroupPrompt + kNotANumber + kGroupPrompt + kMinorPrompt + kNotANumber + kMinorPrompt},
        NumberCase{
            "NegativeAndTooLargeThenTheLargest",
            {"-3", "65536", "65535", "0"},
            65535,
            0,
            kGroupPrompt + kNegative + kGroupPrompt + kTooLarge + kGroupPrompt + kMinorPrompt},
        NumberCase{
            "RefusedLineIsDroppedWhole",
            {"99999999999999999999999", "1", "70000 2", "3"},
            1,
            3,
            kGroupPrompt + kTooLarge + kGroupPrompt + kMinorPrompt + kTooLarge + kMinorPrompt},
        NumberCase{"LettersBehindANumberFailTheNextPrompt",
                   {"12abc", "4"},
                   12,
                   4,
                   kGroupPrompt + kMinorPrompt + kNotANumber + kMinorPrompt},
        NumberCase{
            "BlankLinesAreSkipped", {"", "  ", " 8", "", "9"}, 8, 9, kGroupPrompt + kMinorPrompt}),
    [](const auto& test_info) { return std::string(test_info.param.what); });

TEST_F(ConfigStepTest, InterruptedFirstRunLeavesNoQv30Cfg) {
    write_host();
    write_networks({kAlpha});
    keys().type("y");
    // Running out of lines at a number prompt is an ordinary failure with a message, unlike
    // running out of keys below.
    keys().plain_input_line("3");  // input ends before the minor type
    EXPECT_EQ(run_step(), ConfigStep::kFailed);
    EXPECT_EQ(out(), kNotFound + offer(kAlpha) + kGroupPrompt + kMinorPrompt +
                         "\nEnd of input.  QV30.CFG was not written.\n");
    EXPECT_EQ(bbs.entries(), (std::vector<std::string>{"CONFIG.DAT", "DATA"}));

    // A run stopped at the Y/N prompt leaves nothing either.
    con::ScopedMemoryConsole again(true);
    // No key is queued on this console, so the Y/N prompt throws and run_step never returns a
    // result.
    EXPECT_THROW(run_step(), con::KeysExhausted);
    EXPECT_EQ(bbs.entries(), (std::vector<std::string>{"CONFIG.DAT", "DATA"}));
}

// On a terminal the numbers are typed key by key: echoed on standard output,
// Backspace edits, and Ctrl-C or Esc leaves the first run.
TEST(ConfigStepOnATerminal, NumbersAreEchoedEditedOrGivenUp) {
    const std::string kCancelled = "\nCancelled.  QV30.CFG was not written.\n";
    struct Case {
        const char* what;
        std::string keys;
        ConfigStep result;
        std::string after_offer;
    };
    // The first case types 1, 2, Backspace, 3, which leaves 13; the Backspace is echoed as back,
    // blank, back to wipe the 2. Return is echoed as a newline, while Ctrl-C and Esc are not
    // echoed at all.
    const Case cases[] = {
        {"Backspace", "y12\b3\r45\rx", ConfigStep::kConfigured,
         kGroupPrompt + "12\b \b3\n" + kMinorPrompt + "45\n" + kComplete},
        {"CtrlCAtTheGroup", "y1\x03", ConfigStep::kFailed, kGroupPrompt + "1" + kCancelled},
        {"EscAtTheMinorType", "y7\r\x1b", ConfigStep::kFailed,
         kGroupPrompt + "7\n" + kMinorPrompt + kCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchBbs dir{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
        // With typed keys the numbers come from the same queue as the Y/N answer and the pause, so
        // the order within c.keys is the order in which everything is read.
        con::ScopedMemoryConsole terminal(true, con::PlainInput::kTypedKeys);
        write_host(dir);
        write_networks(dir, {kAlpha});
        terminal.keys().type(c.keys);
        EXPECT_EQ(run_step(), c.result);
        EXPECT_EQ(terminal.keys().plain_output(), kNotFound + offer(kAlpha) + c.after_offer);
        EXPECT_EQ(terminal.keys().keys_left(), 0u);
        if (c.result == ConfigStep::kConfigured) {
            EXPECT_EQ(dir.read("QV30.CFG"),
                      expected_cfg("Demo Board", "The Sysop", kAlpha, 13, 45));
        } else {
            EXPECT_FALSE(dir.exists("QV30.CFG"));
        }
    }
}

// A file size limit makes every write of QV30.CFG fail as a full disk does,
// also for root, whom a read-only directory would not stop.
class FullDisk {
  public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Passing the limit raises SIGXFSZ, which by default ends the process; once ignored, the
        // write fails with an error the step can report. This must come before the limit is
        // lowered.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Starting from the saved limits keeps the hard limit as it is. An unprivileged process
        // could not raise that again, and the destructor could not restore it.
        rlimit tiny = saved_;
        // Any file may still grow to 16 bytes, but the 197 bytes of QV30.CFG do not fit.
        tiny.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() {
        // The limit goes back first, so that the old signal handling never meets the tiny limit.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

  private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST_F(ConfigStepTest, UnwritableQv30CfgIsReportedAndTheTypedValuesStay) {
    write_host();
    write_networks({kAlpha});
    keys().type("y12");  // Y, then a key for the report, then one for the completion
    type_lines({"4 5"});
    ConfigStep result;
    {
        // The limit holds for the whole process, so it covers the step alone and is lifted before
        // the checks, whose own output may be going to a file.
        FullDisk full;
        result = run_step();
    }
    ASSERT_EQ(result, ConfigStep::kConfigured);
    EXPECT_EQ(out(), kNotFound + offer(kAlpha) + kGroupPrompt + kMinorPrompt +
                         "\nUnable to write QV30.CFG (write failed: the file is too large)."
                         "  This run uses the values typed.\nPress Any Key...\n" +
                         kComplete)
        << "there was no old file to speak of";
    EXPECT_EQ(keys().keys_left(), 0u);
    EXPECT_EQ(configured->network.group, 4);
    EXPECT_EQ(configured->minor_type, 5);
    // Neither a partly written QV30.CFG nor a temporary file is left after the failure.
    EXPECT_EQ(bbs.entries(), (std::vector<std::string>{"CONFIG.DAT", "DATA"}));
}

TEST_F(ConfigStepTest, MissingConfigDatEndsTheStartEvenWithQv30Cfg) {
    const std::vector<uint8_t> cfg = expected_cfg("B", "S", kAlpha, 1, 2);
    bbs.write("QV30.CFG", cfg);
    // A complete QV30.CFG is not enough to start: CONFIG.DAT is still required, and the existing
    // file must stay byte for byte as it was.
    EXPECT_EQ(run_step(), ConfigStep::kFailed);
    EXPECT_EQ(out(), "\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n");
    EXPECT_FALSE(configured);
    EXPECT_EQ(bbs.read("QV30.CFG"), cfg);
}

TEST_F(ConfigStepTest, ExistingQv30CfgIsReadWhateverItsLength) {
    const std::vector<uint8_t> full = expected_cfg("Board", "Sysop", kBeta, 9, 10);
    // The lengths cut the record at telling places: 106 is four bytes into the name at 102,
    // leaving "Beta", and 191 ends just before the minor type, so the system number survives while
    // the minor type reads as 0.
    const struct {
        size_t length;
        std::string board, name;
        uint16_t sysnum, minor;
    } cases[] = {
        {197, "Board", "BetaNet", 65535, 10},
        {0, "", "", 0, 0},             // empty: a record of zeros, no dialogue
        {106, "Board", "Beta", 0, 0},  // short: the rest stays zero
        {191, "Board", "BetaNet", 65535, 0},
    };
    write_host("NOWHERE\\");  // NETWORKS.DAT is not looked for
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // No input is queued, so a step that began the dialogue after all would show up at once.
        con::ScopedMemoryConsole plain(true);
        bbs.write("QV30.CFG",
                  std::vector<uint8_t>(full.begin(),
                                       full.begin() + static_cast<std::ptrdiff_t>(c.length)));
        ASSERT_EQ(run_step(), ConfigStep::kConfigured);
        EXPECT_EQ(plain.keys().plain_output(), "");
        EXPECT_EQ(configured->board_name, c.board);
        EXPECT_EQ(configured->network_name, c.name);
        EXPECT_EQ(configured->sysnum, c.sysnum);
        EXPECT_EQ(configured->minor_type, c.minor);
    }
}

TEST_F(ConfigStepTest, DamagedHostFilesAreReadBounded) {
    // CONFIG.DAT ends inside systemname, whose text has no NUL; a network
    // name fills its whole field.
    bbs::configrec host;
    host.set_datadir("DATA\\");
    auto bytes = bbs::encode(host);
    // Bytes 772 to 822 become 51 letters with no NUL among them, and the cut at 823 leaves nothing
    // behind them, so the sysop's name is missing too.
    std::fill(bytes.begin() + 772, bytes.begin() + 823, 'S');
    bytes.resize(823);
    bbs.write("CONFIG.DAT", bytes);
    auto networks = test_support::networks_dat({kAlpha});
    // The name's 16 bytes start at 1 in the record; filling them all leaves no room for a NUL.
    std::fill(networks.begin() + 1, networks.begin() + 17, 'N');
    bbs.write("DATA/NETWORKS.DAT", networks);
    keys().type("yk");
    type_lines({"1 1"});

    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    // The offer shows all 16 letters, while the stored name below keeps 15 and a NUL.
    EXPECT_NE(out().find("\nNetwork  : " + std::string(16, 'N') + "  @1\n"), std::string::npos);
    const auto cfg = bbs.read("QV30.CFG");
    ASSERT_TRUE(cfg.has_value());
    // Must stop the test on a mismatch, since the ranges below would otherwise run past the end of
    // the data.
    ASSERT_EQ(cfg->size(), 197u);
    // Stored cut to what the field holds with its NUL.
    EXPECT_EQ(std::string(cfg->begin(), cfg->begin() + 51), std::string(50, 'S') + '\0');
    EXPECT_EQ(std::string(cfg->begin() + 51, cfg->begin() + 102), std::string(51, '\0'));
    EXPECT_EQ(std::string(cfg->begin() + 102, cfg->begin() + 118), std::string(15, 'N') + '\0');
}

// A tree made by WWIV 5: config.json in the main directory, networks.json in
// the data directory ("data", stored without a separator).
const std::string kConfigJson =
    R"({"config": {"systemname": "My WWIV BBS", "sysopname": "The New Sysop", "datadir": "data"}})";

std::string json_text(const std::string& s) {
    std::string quoted = "\"";
    for (char c : s) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return quoted + "\"";
}

std::string networks_json(const std::vector<Network>& networks) {
    std::string text = R"({"networks": [)";
    for (const Network& n : networks) {
        // Compares addresses, not values, so the loop must go by reference; two equal networks
        // would still get their comma.
        if (&n != &networks.front()) text += ", ";
        text += R"({"type": "wwivnet", "name": )" + json_text(n.name) + R"(, "dir": )" +
                json_text(n.dir) + R"(, "sysnum": )" + std::to_string(n.sysnum) + "}";
    }
    return text + "]}";
}

std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// The directory field has 69 bytes, 118 to 186, which leaves 68 characters and the NUL.
const std::string kSkipped =
    "Its directory is too long for QV30.CFG (over 68 characters): skipped.\n";

TEST_F(ConfigStepTest, Wwiv5TreeWithoutConfigDatOffersNetworksJson) {
    bbs.write("config.json", bytes_of(kConfigJson));
    const Network test_net{"TESTNET", "newnet.dir", 1};
    bbs.write("data/networks.json", bytes_of(networks_json({kAlpha, test_net})));
    write_networks({kGamma});  // WWIV 5's copy, which networks.json comes before
    keys().type("nyk");
    type_lines({"1 5"});

    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    EXPECT_EQ(out(), kNotFound + offer(kAlpha) + offer(test_net) + kGroupPrompt + kMinorPrompt +
                         kComplete);
    // The directory is stored as it came, without a separator.
    EXPECT_EQ(bbs.read("QV30.CFG"), expected_cfg("My WWIV BBS", "The New Sysop", test_net, 1, 5));
    // Set for a tree read from config.json; the name given in capitals is then made in lower case
    // and joined to the directory with a slash.
    EXPECT_TRUE(configured->network.lower_case_new_files);
    EXPECT_EQ(configured->network.created_file("PQV30.NET").dos(), "newnet.dir/pqv30.net");
}

TEST_F(ConfigStepTest, DataDirectoryWithoutSeparatorAndNoConfigJson) {
    write_host("DATA");
    write_networks({kAlpha});
    keys().type("yk");
    type_lines({"2 3"});
    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    EXPECT_EQ(bbs.read("QV30.CFG"), expected_cfg("Demo Board", "The Sysop", kAlpha, 2, 3));
    // A DOS-era tree: names are made as written.
    EXPECT_FALSE(configured->network.lower_case_new_files);
    // The stored directory already ends in a backslash, so the name is simply put behind it.
    EXPECT_EQ(configured->network.created_file("PQV30.NET").dos(), "NET1\\PQV30.NET");
}

TEST_F(ConfigStepTest, UnreadableJsonEndsTheStartWithOneLine) {
    const struct {
        const char* what;
        bool config_dat;
        // An empty text means that the file is not written at all.
        std::string config_json, networks;
        // The column is the one after the last character read: the broken config.json has 12
        // characters and fails at column 13, the lone bracket of networks.json at column 2.
        std::string printed;
    } cases[] = {
        {"broken config.json", false, "{\"config\": {", "",
         "\nUnable to read config.json: it is not valid JSON (line 1, column 13).\n"},
        {"config.json without sysopname", false,
         R"({"config": {"systemname": "B", "datadir": "data"}})", "",
         "\nUnable to read config.json: config.sysopname is missing or not a text.\n"},
        {"config.json beyond 16 MiB", false, std::string(size_t{16} << 20, ' ') + "{}", "",
         "\nUnable to read config.json: it is larger than 16 MiB.\n"},
        {"neither file", false, "", "",
         "\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n"},
        {"broken networks.json", false, kConfigJson, R"({"networks": [{"name": "A"}]})",
         kNotFound + "\nUnable to read data/networks.json: networks[0].dir is missing or not a "
                     "text.\n"},
        {"broken networks.json beside CONFIG.DAT", true, "", "[",
         kNotFound + "\nUnable to read DATA\\networks.json: it is not valid JSON (line 1, "
                     "column 2).\n"},
        {"networks.json beyond 16 MiB", false, kConfigJson,
         std::string(size_t{16} << 20, '\n') + "[]",
         kNotFound + "\nUnable to read data/networks.json: it is larger than 16 MiB.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchBbs dir{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
        con::ScopedMemoryConsole plain(true);
        if (c.config_dat) ::write_host(dir);
        if (!c.config_json.empty()) dir.write("config.json", bytes_of(c.config_json));
        if (!c.networks.empty()) {
            // The directory is spelled as the case's configuration spells it, DATA in CONFIG.DAT
            // and data in config.json, which matters where file names are case-sensitive.
            dir.write(c.config_dat ? "DATA/networks.json" : "data/networks.json",
                      bytes_of(c.networks));
        }
        EXPECT_EQ(run_step(), ConfigStep::kFailed);
        EXPECT_EQ(plain.keys().plain_output(), c.printed);
        EXPECT_FALSE(dir.exists("QV30.CFG"));
    }
}

TEST_F(ConfigStepTest, DirectoryTooLongForQv30CfgIsStoredRelativeOrPassedOver) {
    const std::string here = std::filesystem::current_path().string() + "/";
    // Eleven characters, 60 and a slash make 72, and the path lies outside the working directory,
    // so no shorter relative form is expected.
    const Network outside{"Outside", "/elsewhere/" + std::string(60, 'o') + "/", 2};
    // Relative to the working directory this is still 71 characters, over the 68 that fit.
    const Network deep_inside{"Deep", here + std::string(70, 'd') + "/", 3};
    const Network inside{"Inside", here + std::string(50, 'n') + "/", 4};
    // The case needs an absolute path that does not fit while its relative form of 51 characters
    // does, so the working directory's path with its slash must be at least 18 characters long.
    ASSERT_GT(inside.dir.size(), 68u);
    bbs.write("config.json", bytes_of(kConfigJson));
    bbs.write("data/networks.json", bytes_of(networks_json({outside, deep_inside, inside})));
    keys().type("yk");  // Y answers the only network offered with its prompt
    type_lines({"1 5"});

    ASSERT_EQ(run_step(), ConfigStep::kConfigured);
    const std::string passed_over =
        "\nNetwork  : Outside  @2\n" + kSkipped + "\nNetwork  : Deep  @3\n" + kSkipped;
    EXPECT_EQ(out(),
              kNotFound + passed_over + offer(inside) + kGroupPrompt + kMinorPrompt + kComplete);
    const Network stored{"Inside", std::string(50, 'n') + "/", 4};
    EXPECT_EQ(bbs.read("QV30.CFG"), expected_cfg("My WWIV BBS", "The New Sysop", stored, 1, 5));
}

}  // namespace
