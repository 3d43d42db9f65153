/*
 * Pins the conversion between code page 437 bytes and Unicode in both directions, and the
 * conversion of whole texts for a terminal. The directions are not mirror images: control bytes
 * have glyphs to show, but those glyphs do not come back as typed bytes. Several expectations are
 * built with append_utf8, which the last test checks against literal bytes.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string utf8_of(char32_t code_point) {
    std::string s;
    terminal::append_utf8(code_point, s);
    return s;
}

TEST(Cp437, ControlBytesHaveTheirPcGlyphs) {
    const std::pair<uint8_t, char32_t> cases[] = {
        {0x01, U'\u263A'}, {0x09, U'\u25CB'}, {0x0A, U'\u25D9'}, {0x1A, U'\u2192'},
        {0x1B, U'\u2190'}, {0x7F, U'\u2302'}, {0x00, U' '},
    };
    for (const auto& [byte, glyph] : cases)
        EXPECT_EQ(terminal::cp437_utf8(byte), utf8_of(glyph)) << int(byte);
}

TEST(Cp437, HighBytesAndTheirUtf8) {
    EXPECT_EQ(terminal::cp437_utf8(0x80), "\u00C7");  // Ç
    EXPECT_EQ(terminal::cp437_utf8(0xB0), "\u2591");  // light shade
    EXPECT_EQ(terminal::cp437_utf8(0xC9), "\u2554");  // double top-left corner
    EXPECT_EQ(terminal::cp437_utf8(0xE1), "\u00DF");  // sharp s, the PC's beta
    EXPECT_EQ(terminal::cp437_utf8(0xFF), "\u00A0");  // no-break space
    EXPECT_EQ(terminal::cp437_utf8('A'), "A");
}

TEST(Cp437, EveryHighByteComesBackFromItsGlyph) {
    // Every glyph is in the Basic Multilingual Plane.
    std::map<std::string, char32_t> code_point_of;
    // cp437_utf8 gives UTF-8 but unicode_to_cp437 takes a code point, so this map leads from one
    // to the other. Byte 0x80 gives the text of U+00C7, is found here as 0x00C7 and must return as
    // 0x80.
    for (char32_t c = 0; c < 0x10000; ++c) code_point_of[utf8_of(c)] = c;
    for (int b = 0x80; b < 0x100; ++b) {
        const auto glyph =
            code_point_of.find(std::string(terminal::cp437_utf8(static_cast<uint8_t>(b))));
        ASSERT_NE(glyph, code_point_of.end()) << b;
        const auto byte = terminal::unicode_to_cp437(glyph->second);
        ASSERT_TRUE(byte) << b;
        EXPECT_EQ(*byte, b);
    }
    // Printable ASCII maps to itself. The range stops before 0x7F, whose glyph is U+2302.
    for (int b = 0x20; b < 0x7F; ++b)
        EXPECT_EQ(terminal::unicode_to_cp437(static_cast<char32_t>(b)), b);
}

TEST(Cp437, TypedCharactersWithoutAPcByteMapToNothing) {
    EXPECT_FALSE(terminal::unicode_to_cp437(U'\u20AC'));  // euro sign
    EXPECT_FALSE(terminal::unicode_to_cp437(U'\u263A'));  // the glyph of Ctrl-A is display only
    EXPECT_FALSE(terminal::unicode_to_cp437(U'\u2302'));
    EXPECT_FALSE(terminal::unicode_to_cp437(0x1F600));
}

// Outside the full screen, text keeps only the console's own controls.
TEST(Cp437, TextForATerminalObeysNothingButTheConsolesControls) {
    // Input is taken byte by byte as code page 437, never as UTF-8: the pair C2 9B, a C1 control
    // in UTF-8, becomes two glyphs. Line feed stays a control here, though cp437_utf8 turns the
    // same byte into U+25D9.
    const std::pair<std::string, std::string> cases[] = {
        {"Net\x1b]2;title\x07", "Net\u2190]2;title\x07"},                // OSC: ESC as an arrow
        {"\x1b[?1049h\x1bP$q\x1b\\", "\u2190[?1049h\u2190P$q\u2190\\"},  // CSI, DCS, ST
        {std::string("\x9b") + "31m\xc2\x9b", std::string("\u00A2") + "31m\u252C\u00A2"},  // C1
        {"a\b\r\n\x07", "a\b\r\n\x07"},  // the console's own
        {"\t\x0c\x1a\x7f\x01", "\u25CB\u2640\u2192\u2302\u263A"},
        {"Caf\x82 \xb0", "Caf\u00E9 \u2591"},
        {std::string("\0x", 2), " x"},
    };
    for (const auto& [bytes, shown] : cases) EXPECT_EQ(terminal::cp437_text_utf8(bytes), shown);
}

TEST(Cp437, Utf8EncodingOfEveryLength) {
    // One string collects encodings of one, two, three and four bytes, which also shows that
    // append_utf8 adds to what is there.
    std::string s;
    for (char32_t cp : {U'A', U'\u00E9', U'\u2302', char32_t{0x1F600}})
        terminal::append_utf8(cp, s);
    EXPECT_EQ(s, "A\xC3\xA9\xE2\x8C\x82\xF0\x9F\x98\x80");
}

}  // namespace
