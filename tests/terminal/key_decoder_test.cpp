#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/terminal_profile.h"
#include "terminal/terminal_quirks.h"
#include "tests/support/terminal_types.h"

namespace {

using std::chrono::milliseconds;
using terminal::DecodeStatus;
using terminal::KeyDecoder;

// The second argument of decode() is how long the input has been quiet, not a time of day; zero
// means that more bytes may still be on their way.
constexpr milliseconds kNow{0};

// The decoder a terminal without a terminfo entry gets: every terminal
// family's rows.
const KeyDecoder& every_family() {
    // Built on first use and then shared by the tests, which only read it.
    static const KeyDecoder d(terminal::quirk_key_rows("xterm"));
    return d;
}
// The shortest quiet time at which a doubtful start is settled; one millisecond less still waits.
constexpr milliseconds kQuiet = terminal::kEscapeTimeout;

std::string hex(std::string_view s) {
    std::string out;
    char buf[4];
    for (const char c : s) {
        // Two digits, a blank and the final NUL fill the four bytes of buf. Without the cast, a
        // byte from 0x80 up would be sign-extended where char is signed, and print as "fff".
        std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

// True if the bytes are a proper prefix of some row, as ESC [ is of ESC [ A. The size test keeps a
// row from counting as its own extension.
bool extends_another_row(const KeyDecoder& d, const std::string& bytes) {
    for (const auto& row : d.table())
        if (row.bytes.size() > bytes.size() && row.bytes.starts_with(bytes)) return true;
    return false;
}

// Every TERM of the terminal matrix, and one for each quirk row's pattern
// (a row for "st*" is tried as "st"), so that a row added anywhere in the
// quirk table is tried on the terminals it is for.
std::vector<std::string> terms_to_try() {
    std::vector<std::string> terms = e2e::kTerminalTypes;
    for (const terminal::TerminalQuirk& quirk : terminal::terminal_quirks()) {
        std::string term;
        for (const char c : quirk.term_pattern)
            if (c != '*' && c != '?') term += c;
        if (!term.empty() && std::find(terms.begin(), terms.end(), term) == terms.end())
            terms.push_back(term);
    }
    return terms;
}

// The decoder of a TERM as the program builds it: its terminfo entry's
// keys, then the quirks' rows.
class KeysOfTerm : public ::testing::TestWithParam<std::string> {
  protected:
    KeysOfTerm() : profile_(terminal::load_terminal_profile(GetParam().c_str(), -1)) {}
    const KeyDecoder& decoder() const { return profile_.keys; }

  private:
    terminal::TerminalProfile profile_;
};

// Every row decodes to its key with all its bytes, also with a key after
// it; every truncated prefix waits for more.
TEST_P(KeysOfTerm, EveryRowAndEveryPrefix) {
    const KeyDecoder& d = decoder();
    for (const auto& row : d.table()) {
        const bool waits = extends_another_row(d, row.bytes);
        const auto now = d.decode(row.bytes, kNow);
        if (waits) {
            EXPECT_EQ(now.status, DecodeStatus::kPartial) << "row " << hex(row.bytes);
        } else {
            EXPECT_EQ(now.status, DecodeStatus::kKey) << "row " << hex(row.bytes);
        }
        const auto settled = d.decode(row.bytes, kQuiet);
        EXPECT_EQ(settled.status, DecodeStatus::kKey) << "row " << hex(row.bytes);
        EXPECT_EQ(settled.key, row.key) << "row " << hex(row.bytes);
        EXPECT_EQ(settled.used, row.bytes.size()) << "row " << hex(row.bytes);

        if (!waits) {
            const auto followed = d.decode(row.bytes + "x", kNow);
            EXPECT_EQ(followed.status, DecodeStatus::kKey) << "row " << hex(row.bytes) << " then x";
            EXPECT_EQ(followed.used, row.bytes.size()) << "row " << hex(row.bytes) << " then x";
        }
        for (size_t n = 1; n < row.bytes.size(); ++n)
            EXPECT_EQ(d.decode(row.bytes.substr(0, n), kNow).status, DecodeStatus::kPartial)
                << "prefix " << hex(row.bytes.substr(0, n)) << "of row " << hex(row.bytes);
    }
}

struct Expected {
    const char* name;
    // A std::string rather than a char pointer, because the case for Ctrl-Space is a single NUL
    // byte.
    std::string bytes;
    con::KeyWord key;
};

// The same keys, whatever the terminal's own entry says: a terminal's row
// must never turn one of them into another key (a row placed first in the
// quirk table once made Shift-F1 Del under st).
TEST_P(KeysOfTerm, PcCodesOfTheKeysTheProgramNeeds) {
    using con::ascii;
    using con::extended;
    const Expected cases[] = {
        {"Enter", "\r", ascii(13)},
        {"DEL is Backspace", "\x7f", ascii(8)},
        {"Ctrl-H is Backspace", "\b", ascii(8)},
        {"Ctrl-A", "\x01", ascii(1)},
        {"Ctrl-Z", "\x1a", ascii(26)},
        {"Ctrl-Space is Ctrl-2", std::string(1, '\0'), extended(0x03)},
        {"Alt-Q", "\x1bq", extended(0x10)},
        {"Alt-Shift-Q", "\x1bQ", extended(0x10)},
        {"Alt-M", "\x1bm", extended(0x32)},
        {"Alt-N", "\x1bn", extended(0x31)},
        {"Alt-1 is F1",
         "\x1b"
         "1",
         extended(0x3B)},
        {"Alt-4 is F4",
         "\x1b"
         "4",
         extended(0x3E)},
        {"Alt-5",
         "\x1b"
         "5",
         extended(0x7C)},
        {"Alt-9",
         "\x1b"
         "9",
         extended(0x80)},
        {"Alt-0",
         "\x1b"
         "0",
         extended(0x81)},
        {"Up", "\x1b[A", extended(0x48)},
        {"Up, application mode", "\x1bOA", extended(0x48)},
        {"PgDn", "\x1b[6~", extended(0x51)},
        {"Del", "\x1b[3~", extended(0x53)},
        {"F1", "\x1bOP", extended(0x3B)},
        {"F10", "\x1b[21~", extended(0x44)},
        {"F11", "\x1b[23~", extended(0x85)},
        {"F12", "\x1b[24~", extended(0x86)},
        {"Home, VT220", "\x1b[1~", extended(0x47)},
        {"End, rxvt", "\x1b[8~", extended(0x4F)},
        {"F1, Linux console", "\x1b[[A", extended(0x3B)},
        {"F5, Linux console", "\x1b[[E", extended(0x3F)},
        {"F1, VT220", "\x1b[11~", extended(0x3B)},
        {"Ctrl-Left, xterm", "\x1b[1;5D", extended(0x73)},
        {"Ctrl-End, xterm", "\x1b[1;5F", extended(0x75)},
        {"Shift-F1, xterm", "\x1b[1;2P", extended(0x54)},
        {"Alt-F10, xterm", "\x1b[21;3~", extended(0x71)},
        {"Ctrl-Del, xterm", "\x1b[3;5~", extended(0x93)},
        {"Ctrl-PgUp, rxvt", "\x1b[5^", extended(0x84)},
        {"Shift-Up, rxvt", "\x1b[a", extended(0x48)},
        {"Shift-Tab", "\x1b[Z", extended(0x0F)},
        {"e acute", "\xc3\xa9", ascii(0x82)},
        {"light shade", "\xe2\x96\x91", ascii(0xB0)},
    };
    const KeyDecoder& d = decoder();
    for (const Expected& c : cases) {
        const auto r = d.decode(c.bytes, kQuiet);
        EXPECT_EQ(r.status, DecodeStatus::kKey) << c.name;
        EXPECT_EQ(r.key, c.key) << c.name;
        EXPECT_EQ(r.used, c.bytes.size()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(, KeysOfTerm, ::testing::ValuesIn(terms_to_try()),
                         [](const auto& term) { return e2e::test_name_of(term.param); });

TEST(KeyDecoderEscape, LoneEscWaitsThenIsEsc) {
    const KeyDecoder& d = every_family();
    EXPECT_EQ(d.decode("\x1b", kNow).status, DecodeStatus::kPartial);
    EXPECT_EQ(d.decode("\x1b", kQuiet - milliseconds(1)).status, DecodeStatus::kPartial);
    const auto r = d.decode("\x1b", kQuiet);
    EXPECT_EQ(r.status, DecodeStatus::kKey);
    EXPECT_EQ(r.key, con::ascii(27));
    // Esc twice is two Escs, not Alt-Esc.
    const auto twice = d.decode("\x1b\x1b", kNow);
    EXPECT_EQ(twice.key, con::ascii(27));
    // Only the first Esc is used up; the second stays in the input, where it may still begin a
    // sequence.
    EXPECT_EQ(twice.used, 1u);
    // Esc and a key the table does not pair with Esc: Esc first.
    const auto esc_bang = d.decode("\x1b!", kNow);
    EXPECT_EQ(esc_bang.key, con::ascii(27));
    EXPECT_EQ(esc_bang.used, 1u);
}

// ESC O and ESC [ begin the sequences of many function and cursor keys, so Alt-O and Alt-[ can be
// told from them only by the silence that follows.
TEST(KeyDecoderEscape, AltOAndAltBracketSettleAfterTheTimeout) {
    const KeyDecoder& d = every_family();
    EXPECT_EQ(d.decode("\x1bO", kNow).status, DecodeStatus::kPartial);
    EXPECT_EQ(d.decode("\x1bO", kQuiet).key, con::extended(0x18));
    EXPECT_EQ(d.decode("\x1b[", kQuiet).key, con::extended(0x1A));
}

TEST(KeyDecoderEscape, UnknownSequencesAreDroppedWhole) {
    const KeyDecoder& d = every_family();
    const struct {
        std::string bytes;
        // How many bytes go. In the first case these are the six of ESC [ 2 0 0 ~, and "abc" stays
        // as typed keys; dropping fewer would turn the rest of the sequence into keys nobody
        // pressed.
        size_t dropped;
    } cases[] = {
        {"\x1b[200~abc", 6},  // bracketed paste start
        {"\x1b[1;9Xq", 6},    // a final byte nobody sends
        {"\x1bOjq", 3},       // keypad '*' in application mode
        {"\x1b[12\x01", 4},   // broken by a control byte, which stays
    };
    for (const auto& c : cases) {
        const auto r = d.decode(c.bytes, kNow);
        EXPECT_EQ(r.status, DecodeStatus::kNoMatch) << hex(c.bytes);
        EXPECT_EQ(r.used, c.dropped) << hex(c.bytes);
    }
    // No final byte has come yet, so the sequence waits; after the timeout all four bytes go
    // together.
    EXPECT_EQ(d.decode("\x1b[99", kNow).status, DecodeStatus::kPartial);
    const auto settled = d.decode("\x1b[99", kQuiet);
    EXPECT_EQ(settled.status, DecodeStatus::kNoMatch);
    EXPECT_EQ(settled.used, 4u);
}

TEST(KeyDecoderUtf8, PartialInvalidAndUnmappedCharacters) {
    const KeyDecoder& d = every_family();
    // C3 opens a two-byte character, so it waits like an unfinished escape sequence and is dropped
    // alone if nothing follows.
    EXPECT_EQ(d.decode("\xc3", kNow).status, DecodeStatus::kPartial);
    const auto cut = d.decode("\xc3", kQuiet);
    EXPECT_EQ(cut.status, DecodeStatus::kNoMatch);
    EXPECT_EQ(cut.used, 1u);
    // A sequence of the right shape goes whole even when its value is refused, as the three bytes
    // of E0 80 AF do. A byte that cannot start a character goes alone: C0 80 uses 1 and leaves 80
    // for the next call. None of these needs the timeout.
    const struct {
        std::string bytes;
        size_t used;
    } dropped[] = {
        {"\xe2\x82\xac", 3},  // euro sign: no PC byte
        {"\xff", 1},          // never a UTF-8 byte
        {"\x80", 1},          // a continuation byte alone
        {"\xc0\x80", 1},      // overlong NUL
        {"\xe0\x80\xaf", 3},  // overlong '/'
        {"\xed\xa0\x80", 3},  // a surrogate
        {"\xc3"
         "a",
         1},  // cut short by an ASCII key, which stays
    };
    for (const auto& c : dropped) {
        const auto r = d.decode(c.bytes, kNow);
        EXPECT_EQ(r.status, DecodeStatus::kNoMatch) << hex(c.bytes);
        EXPECT_EQ(r.used, c.used) << hex(c.bytes);
    }
}

TEST(KeyDecoderTerminfo, TheTerminalsOwnKeysWinAndAreMergedIn) {
    // The shared decoder takes ESC [ 1 ~ for Home; a decoder given its own row for these bytes
    // must answer with that row's key.
    const KeyDecoder overridden({{"\x1b[1~", con::extended(con::scan::kEnd)}});
    EXPECT_EQ(overridden.decode("\x1b[1~", kNow).key, con::extended(con::scan::kEnd));

    // The Linux console's entry says Home is "CSI 1 ~" and F1 "CSI [ A";
    // a terminal without an entry still has every family's keys.
    for (const char* term : {"linux", "no-such-terminal"}) {
        const terminal::TerminalProfile profile = terminal::load_terminal_profile(term, -1);
        // The profile must report an entry for "linux" and none for the made-up name, so the
        // machine running the test needs the linux entry.
        EXPECT_EQ(profile.described, std::string_view(term) == "linux") << term;
        const KeyDecoder& d = profile.keys;
        EXPECT_EQ(d.decode("\x1b[[A", kNow).key, con::extended(con::scan::kF1)) << term;
        EXPECT_EQ(d.decode("\x1b[1~", kNow).key, con::extended(con::scan::kHome)) << term;
        EXPECT_EQ(d.decode("\x7f", kNow).key, con::ascii(con::ch::kBackspace)) << term;
        EXPECT_EQ(d.decode("\x1bOP", kNow).key, con::extended(con::scan::kF1)) << term;
    }
}

// The timeout settles only bytes that are there: with none, the answer is to wait, however long it
// has been quiet.
TEST(KeyDecoder, EmptyInputWaits) {
    const KeyDecoder& d = every_family();
    EXPECT_EQ(d.decode("", kQuiet).status, DecodeStatus::kPartial);
}

}  // namespace
