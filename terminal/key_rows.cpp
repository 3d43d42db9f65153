#include "terminal/key_rows.h"

#include <string>

namespace terminal {

namespace {

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4. The PC has one
// code per key and shift state, and Ctrl wins over Alt over Shift.
uint8_t modified_scan(const PcKey& key, int xterm_modifier) {
    const int bits = xterm_modifier - 1;
    if (bits & 4) return key.ctrl;
    if (bits & 2) return key.alt;
    if (bits & 1) return key.shift;
    return key.plain;
}

constexpr int kFirstXtermModifier = 2;  // Shift
constexpr int kLastXtermModifier = 8;   // Shift+Alt+Ctrl

bool is_tilde_key(std::string_view s) {
    return s.size() >= 4 && s.substr(0, 2) == "\x1b[" && s.back() == '~';
}
bool is_letter_key(std::string_view s) {
    return s.size() == 3 && s[0] == '\x1b' && (s[1] == '[' || s[1] == 'O') && s[2] >= 'A' &&
           s[2] <= 'Z';
}

}  // namespace

void add_key_row(const KeyRow& row, std::vector<KeySequence>& rows) {
    const std::string base(row.bytes);
    rows.push_back({base, con::extended(row.key.plain)});
    for (int m = kFirstXtermModifier; m <= kLastXtermModifier; ++m) {
        const con::KeyWord key = con::extended(modified_scan(row.key, m));
        const std::string mod = ";" + std::to_string(m);
        if (is_tilde_key(base)) {
            rows.push_back({base.substr(0, base.size() - 1) + mod + "~", key});  // CSI n ; m ~
        } else if (is_letter_key(base)) {
            rows.push_back({"\x1b[1" + mod + base[2], key});  // CSI 1 ; m X
        }
    }
    // rxvt puts the modifier in the final byte: $ Shift, ^ Ctrl, @ both.
    if (is_tilde_key(base)) {
        const std::string stem = base.substr(0, base.size() - 1);
        rows.push_back({stem + "$", con::extended(row.key.shift)});
        rows.push_back({stem + "^", con::extended(row.key.ctrl)});
        rows.push_back({stem + "@", con::extended(row.key.ctrl)});
    }
}

}  // namespace terminal
