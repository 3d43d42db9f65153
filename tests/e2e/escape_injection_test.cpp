// Text from files is shown, never obeyed: the real qv30 in a pty, read back
// through libvterm, with escape sequences (OSC, CSI, DCS, lone ESC, C1 as
// UTF-8) in every text a file brings to the terminal - the networks of the
// first-run dialogue, the board's name on the title screen, a node list in
// the editor, file names in the archiver's lines, the network directory in
// a message. Each shows as its code-page-437 glyphs (ESC as an arrow); the
// terminal's title, icon name, screen mode, colours and cursor are never
// changed, and it is never made to answer a query. On every terminal type
// the program's users have.
#include <gtest/gtest.h>

#include <vector>

#include "terminal/cp437.h"
#include "tests/e2e/scratch_bbs.h"

namespace {

using e2e::expect_text;
using e2e::kPatience;
using e2e::PtySession;
using e2e::ScratchBbs;

// Each fits a network's name (15 characters).
const std::string kEsc = "\x1b";
const std::string kC1Csi = "\xc2\x9b";                      // CSI as a C1 character in UTF-8
const std::string kOsc = kEsc + "]2;PWNED" + kEsc + "\\";   // window title, ended by ST
const std::string kCsi = kEsc + "[?1049h" + kEsc + "[31m";  // alternate screen, red
const std::string kDcs = kEsc + "P$q m" + kEsc + "\\";      // a status request the terminal answers
const std::string kLoneEsc = kEsc + "c" + kEsc + "[6n";     // full reset, cursor position report
const std::string kC1 = kC1Csi + "?25l" + kC1Csi + "c";     // hide cursor, device attributes
const std::string kOscBel = kEsc + "]0;PWNED\x07";          // title and icon name, ended by BEL

// The network directory, in the configuration and as a directory.
const std::string kNetDir = "N\x1b[c";

// The bytes as the screen shows them: each as its glyph; a bell is rung,
// not shown.
std::string glyphs(const std::string& bytes) {
    std::string out;
    for (const char c : bytes)
        if (c != '\x07') out += terminal::cp437_utf8(static_cast<uint8_t>(c));
    return out;
}

// The sequences that must never reach the terminal whole. The renderer's
// own output is made of cursor moves and colours only.
const std::vector<std::string> kNeverSent = {kEsc + "]",   kEsc + "P",    kEsc + "c",
                                             kEsc + "[6n", kEsc + "[c",   kEsc + "[?1049h",
                                             kC1Csi,       kEsc + "[?25l"};

void expect_terminal_unchanged(const PtySession& s, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(s.screen().effects().properties.empty())
        << "set: " << s.screen().effects().properties.front();
    EXPECT_EQ(s.screen().effects().answers, "");
    for (const std::string& sequence : kNeverSent)
        EXPECT_EQ(s.output().find(sequence), std::string::npos)
            << "sent " << terminal::cp437_text_utf8(sequence);
}

// Every cell of row `y` on one background, every character in one colour:
// nothing in the text changed them.
void expect_row_in_one_colour(const PtySession& s, int y) {
    const int back = s.screen().cell(0, y).back;
    int fore = -2;  // that of the first character
    for (int x = 0; x < s.screen().cols(); ++x) {
        const e2e::VtCell c = s.screen().cell(x, y);
        ASSERT_EQ(c.back, back) << "cell " << x << "," << y;
        if (c.utf8.empty() || c.utf8 == " ") continue;
        if (fore == -2) fore = c.pc_fore();
        ASSERT_EQ(c.pc_fore(), fore) << "cell " << x << "," << y;
    }
}

void expect_row_shows(const PtySession& s, const std::string& utf8) {
    ASSERT_TRUE(s.screen().contains(utf8)) << "no \"" << utf8 << "\" on\n" << s.screen().text();
}

class EscapeInjection : public ::testing::TestWithParam<std::string> {
  protected:
    EscapeInjection() {
        bbs.put("CONFIG.DAT",
                test_support::config_dat("DATA\\", "Board" + kOscBel + kDcs + kLoneEsc, "Sysop"));
        std::vector<test_support::Network> networks;
        for (const std::string& name : kNetworkNames) networks.push_back({name, kNetDir + "\\", 1});
        bbs.put("DATA/NETWORKS.DAT", test_support::networks_dat(networks));

        e2e::fs::create_directories(bbs.dir() / kNetDir);
        bbs.put(kNetDir + "/BBSLIST.NET", "@1 " + kOsc + " " + kCsi + " " + kDcs + "\r\n@2 " +
                                              kLoneEsc + " " + kC1 + " " + kOscBel + "\r\n");
        for (const std::string& name : kFileNames) bbs.put(kNetDir + "/" + name, "a node list\r\n");
    }

    // Offered in this order; the last one is taken.
    const std::vector<std::string> kNetworkNames = {kCsi, kDcs, kLoneEsc, kC1, kOsc};
    // DOS names, which are all the update's wildcards take: three bytes of
    // extension hold a request the terminal answers, a full reset, and a
    // C1 request.
    const std::vector<std::string> kFileNames = {"BBSLIST." + kEsc + "[c", "SUBS." + kEsc + "c",
                                                 "CONNECT." + kC1Csi + "c"};
    ScratchBbs bbs;
};

TEST_P(EscapeInjection, EveryScreenShowsTheBytesAndObeysNone) {
    PtySession s({QV30_BINARY}, bbs.options(GetParam()));

    // The first-run dialogue on plain standard output.
    const std::string kQuestion = "Configure for this network [Y/N]? ";
    for (size_t i = 0; i < kNetworkNames.size(); ++i) {
        SCOPED_TRACE(glyphs(kNetworkNames[i]));
        const std::string offer = "Network  : " + glyphs(kNetworkNames[i]) + "  @1";
        expect_text(s, offer);
        expect_text(s, kQuestion);
        s.settle();
        // The cursor waits behind the question, the text is in the
        // terminal's own colours.
        EXPECT_EQ(s.screen().cursor_x(), static_cast<int>(kQuestion.size()));
        for (int y = 0; y < s.screen().rows(); ++y) {
            for (int x = 0; x < s.screen().cols(); ++x) {
                ASSERT_EQ(s.screen().cell(x, y).fore, -1) << "cell " << x << "," << y;
                ASSERT_EQ(s.screen().cell(x, y).back, -1) << "cell " << x << "," << y;
            }
        }
        expect_terminal_unchanged(s, "dialogue");
        if (HasFatalFailure()) return;
        s.send(i + 1 < kNetworkNames.size() ? "n" : "y");
    }
    expect_text(s, "Enter your group number, 0 for 'NET' :");
    s.send("5\r");
    expect_text(s, "Enter your minor type (less than 65535):");
    s.send("5\r");
    expect_text(s, "Configuration Complete.  Press Any Key...");
    s.send("x");

    // The title screen: the board's and the network's names.
    expect_text(s, "Press a key to continue.");
    expect_row_shows(s, glyphs("Board" + kOscBel + kDcs + kLoneEsc) + "  " + glyphs(kOsc) + "  @1");
    expect_row_in_one_colour(s, 3);
    expect_terminal_unchanged(s, "title screen");
    s.send("x");

    if (HasFatalFailure()) return;

    // The editor on the node list.
    expect_text(s, "Main Menu");
    s.send("e");
    expect_text(s, "Editor  Sub-System");
    s.send("1");
    expect_text(s, "@1 " + glyphs(kOsc));
    s.settle();
    EXPECT_EQ(s.screen().row_text(0).substr(0, 3), "@1 ");
    expect_row_shows(s, "@1 " + glyphs(kOsc) + " " + glyphs(kCsi) + " " + glyphs(kDcs));
    expect_row_shows(s, "@2 " + glyphs(kLoneEsc) + " " + glyphs(kC1) + " " + glyphs(kOscBel));
    for (int y : {0, 1}) expect_row_in_one_colour(s, y);
    EXPECT_EQ(s.screen().cursor_x(), 0);
    EXPECT_EQ(s.screen().cursor_y(), 0);
    expect_terminal_unchanged(s, "editor");
    s.send("\x1a");

    if (HasFatalFailure()) return;

    // The archiver's lines name the files it packs.
    expect_text(s, "Editor  Sub-System");
    s.send("q");
    expect_text(s, "Main Menu");
    s.send("u");
    expect_text(s, "Update  Sub-System");
    s.send("1");
    // Its node lines are no lines WWIV reads as meant: the errors, by file
    // and line, and the question.
    expect_text(s, "Send anyway [Y/N]? ");
    expect_row_shows(s, "BBSLIST.NET:1: error: ");
    expect_terminal_unchanged(s, "list errors");
    s.send("y");
    expect_text(s, "Quorvan:  Compression Complete.  Press Any Key...");
    for (const std::string& name : kFileNames) expect_row_shows(s, glyphs(name));
    expect_terminal_unchanged(s, "packing");
    s.send("x");
    expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
    s.send("5\r");
    expect_text(s, "Quorvan:  Not in BBSLIST.NET: @5.");
    s.send("y");

    if (HasFatalFailure()) return;

    // A message quoting a path in the network directory.
    expect_text(s, "Update  Sub-System");
    s.send("4");
    expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
    s.send("NOPE.ZIP\r");
    expect_text(s, "Cannot open " + glyphs(kNetDir) + "\\NOPE.ZIP: does not exist.");
    expect_terminal_unchanged(s, "notice");
    s.send("x");
    expect_text(s, "Update  Sub-System");
    s.send("q");
    expect_text(s, "Main Menu");
    e2e::quit_from_main_menu(s);
    expect_terminal_unchanged(s, "exit screen");
}

INSTANTIATE_TEST_SUITE_P(, EscapeInjection, ::testing::ValuesIn(e2e::kTerminalTypes),
                         [](const auto& test_info) { return e2e::test_name_of(test_info.param); });

}  // namespace
