/*
 * Rewrites text so that chosen bytes show as \xNN, such as \x1b for ESC; shown and
 * without_controls share one loop and differ only in the test they pass to it.
 */
#include "receive/outside_text.h"

#include <cstdio>

namespace receive {

namespace {

template <class Escaped>
std::string escape(std::string_view text, Escaped escaped) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

std::string shown(std::string_view outside) {
    return escape(outside, [](unsigned char byte) {
        // The backslash is escaped too, so that a \x1b in the result stands for a byte and not for
        // four characters of the input.
        return is_control(byte) || byte >= 0x80 || byte == '\\';
    });
}

std::string without_controls(std::string_view text) {
    return escape(text, is_control);
}

}  // namespace receive
