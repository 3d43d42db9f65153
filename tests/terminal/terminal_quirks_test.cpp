// The quirk table's capability changes: each names a capability the
// profile reads (a misspelt or unread name would change nothing, unseen),
// each takes effect on the terminals its pattern matches, and where two
// rows change one capability the earlier row wins.
#include "terminal/terminal_quirks.h"

#include <gtest/gtest.h>

#include "terminal/terminal_profile.h"

namespace {

using terminal::TerminalQuirk;

TEST(QuirkTable, EveryCapabilityChangeIsOneTheProfileReads) {
    for (const TerminalQuirk& quirk : terminal::terminal_quirks())
        for (const terminal::CapabilityChange& change : quirk.capabilities)
            EXPECT_TRUE(terminal::reads_capability(change.name))
                << quirk.term_pattern << ": " << change.name;
    EXPECT_FALSE(terminal::reads_capability("bcee"));
}

TEST(QuirkTable, ChangesTakeEffectAndTheEarlierRowWins) {
    const std::vector<TerminalQuirk> quirks = {
        {"vt100", {{"bce", "1"}, {"colors", "16"}, {"kf1", "\x1b[99~"}}, {}},
        {"*", {{"bce", ""}, {"colors", "256"}}, {}},
    };
    const terminal::TerminalProfile vt100 = terminal::load_terminal_profile("vt100", -1, quirks);
    ASSERT_TRUE(vt100.described);
    EXPECT_TRUE(vt100.caps.bce);
    EXPECT_EQ(vt100.caps.colors, 16);
    EXPECT_EQ(vt100.keys.decode("\x1b[99~", terminal::kEscapeTimeout).key,
              con::extended(con::scan::kF1));

    const terminal::TerminalProfile xterm =
        terminal::load_terminal_profile("xterm-256color", -1, quirks);
    ASSERT_TRUE(xterm.described);
    EXPECT_FALSE(xterm.caps.bce);  // its entry has bce
    EXPECT_EQ(xterm.caps.colors, 256);
    EXPECT_NE(xterm.keys.decode("\x1b[99~", terminal::kEscapeTimeout).status,
              terminal::DecodeStatus::kKey);
}

}  // namespace
