// The PC character set (code page 437): every byte has a glyph, the control
// bytes too (a TAB shows as a circle, Ctrl-Z as an arrow), so the screen
// model's bytes are shown as the PC showed them. Typed characters come back
// the other way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The glyph of a PC character byte encoded as UTF-8 (1 to 3 bytes), from a
// table built once. Byte 0 shows as a blank, as on the PC.
std::string_view cp437_utf8(uint8_t byte);

// PC text for a terminal outside the full screen: every byte as its glyph
// in UTF-8, as the full screen shows it, but the console's own control bytes
// (bell, backspace, line feed, return), which keep their meaning. No text
// from a file or a typed answer can then make the terminal act: an escape
// shows as an arrow, and no byte is left that a terminal reads as a control.
std::string cp437_text_utf8(std::string_view bytes);

// The PC byte for a typed character: ASCII stands for itself, other
// characters map to their byte in 0x80-0xFF where the PC set has them. The
// control-byte glyphs are display only and map to nothing.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

// Appends the UTF-8 encoding of a code point (no validation beyond range).
void append_utf8(char32_t code_point, std::string& out);

}  // namespace terminal
