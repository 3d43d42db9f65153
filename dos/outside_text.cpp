/*
 * Rewrites text so that control bytes come out as visible escapes; no byte is dropped. shown and
 * without_controls share escape, which judges each byte by itself and differs only in the test it
 * is given. one_line_name walks the text on its own, because it must look ahead to keep a
 * multi-byte character together.
 */
#include "dos/outside_text.h"

#include <cstdint>
#include <cstdio>

namespace dos {

namespace {

template <class Escaped>
std::string escape(std::string_view text, Escaped escaped) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, 0x9b would reach snprintf as a negative int and print as ffffff9b;
        // as an unsigned char it gives two digits, which with the backslash, the x and the final
        // null fill hex exactly.
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// The length of the UTF-8 sequence at `at` when it is a valid one of a
// printable character (no C1 control, U+0080 to U+009F); 0 otherwise.
size_t printable_utf8_at(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0                 ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 0;
    // A sequence cut off by the end of the text counts as none, and byte(i) below stays within the
    // text.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    // The mask strips the length bits from the lead: E2 82 AC starts as 2, becomes 0x82 and ends
    // as 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code = code << 6 | (byte(i) & 0x3F);
    // The smallest code that needs each length; E0 80 AF decodes to 0x2F, below 0x800, and is
    // refused as an overlong form.
    constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        code >= kShortest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return valid && code > 0x9F ? length : 0;
}

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

std::string shown(std::string_view outside) {
    return escape(outside, [](unsigned char byte) {
        // With the backslash escaped as well, a literal "\x1b" in the input cannot be mistaken for
        // an escaped byte.
        return is_control(byte) || byte >= 0x80 || byte == '\\';
    });
}

std::string without_controls(std::string_view text) {
    return escape(text, is_control);
}

std::string one_line_name(std::string_view name) {
    std::string out;
    for (size_t at = 0; at < name.size();) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += name[at++];
            continue;
        }
        if (const size_t length = c >= 0x80 ? printable_utf8_at(name, at) : 0; length > 0) {
            out.append(name.substr(at, length));
            at += length;
            continue;
        }
        constexpr const char* kHex = "0123456789abcdef";
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
        // Only one byte is passed after an escape, so the next one is tried afresh as the start of
        // a character.
        ++at;
    }
    return out;
}

}  // namespace dos
