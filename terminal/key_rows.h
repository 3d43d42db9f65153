// The PC keys a terminal sends escape sequences for, with the scan codes the
// PC gives them alone and with Shift, Ctrl or Alt held, and a key's sequence
// grown into the modifier forms terminals derive from it, so that a table
// names each key once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace terminal {

struct PcKey {
    uint8_t plain, shift, ctrl, alt;
};

// Shift with a grey cursor key gives the plain key on the PC.
constexpr PcKey kUp{con::scan::kUp, con::scan::kUp, 0x8D, 0x98};
constexpr PcKey kDown{con::scan::kDown, con::scan::kDown, 0x91, 0xA0};
constexpr PcKey kLeft{con::scan::kLeft, con::scan::kLeft, 0x73, 0x9B};
constexpr PcKey kRight{con::scan::kRight, con::scan::kRight, 0x74, 0x9D};
constexpr PcKey kHome{con::scan::kHome, con::scan::kHome, 0x77, 0x97};
constexpr PcKey kEnd{con::scan::kEnd, con::scan::kEnd, 0x75, 0x9F};
constexpr PcKey kPgUp{con::scan::kPgUp, con::scan::kPgUp, 0x84, 0x99};
constexpr PcKey kPgDn{con::scan::kPgDn, con::scan::kPgDn, 0x76, 0xA1};
constexpr PcKey kIns{con::scan::kIns, con::scan::kIns, 0x92, 0xA2};
constexpr PcKey kDel{con::scan::kDel, con::scan::kDel, 0x93, 0xA3};

// F1-F10 are contiguous in each shift state; F11 and F12 came later.
constexpr PcKey function_key(int n) {
    if (n == 11) return {con::scan::kF11, 0x87, 0x89, 0x8B};
    if (n == 12) return {con::scan::kF12, 0x88, 0x8A, 0x8C};
    const auto i = static_cast<uint8_t>(n - 1);
    return {static_cast<uint8_t>(con::scan::kF1 + i), static_cast<uint8_t>(0x54 + i),
            static_cast<uint8_t>(0x5E + i), static_cast<uint8_t>(0x68 + i)};
}

// One code whatever is held: for a sequence that already says its modifier.
constexpr PcKey same_held(uint8_t scan_code) {
    return {scan_code, scan_code, scan_code, scan_code};
}

// The bytes a terminal sends for a PC key.
struct KeyRow {
    std::string_view bytes;
    PcKey key;
};

// Appends `row` and its modifier forms: xterm's "CSI n ; m ~" and
// "CSI 1 ; m X", rxvt's "CSI n $", "CSI n ^" and "CSI n @".
void add_key_row(const KeyRow& row, std::vector<KeySequence>& rows);

}  // namespace terminal
