// PC keyboard codes. A key word is scan code * 256 + character code, as
// the BIOS keyboard call returns it; the character code is 0 for an extended key.
#pragma once

#include <cstdint>

namespace con {

using KeyWord = uint16_t;

constexpr KeyWord key_word(uint8_t scan, uint8_t ch) {
    return static_cast<KeyWord>((scan << 8) | ch);
}
constexpr uint8_t key_char(KeyWord k) {
    return static_cast<uint8_t>(k & 0xff);
}
constexpr uint8_t key_scan(KeyWord k) {
    return static_cast<uint8_t>(k >> 8);
}

namespace scan {
constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F;
constexpr uint8_t kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51;
constexpr uint8_t kIns = 0x52, kDel = 0x53;
constexpr uint8_t kF11 = 0x85, kF12 = 0x86;
}  // namespace scan

// Ordinary keys as extended key words (character code 0).
constexpr KeyWord extended(uint8_t scan_code) {
    return key_word(scan_code, 0);
}

// Character keys; the scan code is not looked at by the program, so plain
// characters carry scan code 0 unless a backend knows better.
constexpr KeyWord ascii(uint8_t ch) {
    return key_word(0, ch);
}

namespace ch {
constexpr uint8_t kCtrlC = 3, kBell = 7, kBackspace = 8, kTab = 9, kLineFeed = 10;
constexpr uint8_t kCtrlK = 11, kEnter = 13, kCtrlY = 25, kCtrlZ = 26, kEsc = 27;
}  // namespace ch

}  // namespace con
