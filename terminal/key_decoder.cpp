#include "terminal/key_decoder.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "terminal/cp437.h"

namespace terminal {

using con::ascii;
using con::extended;
using con::KeyWord;
namespace ch = con::ch;
namespace scan = con::scan;

namespace {

// Keys that are sent as a character or a short sequence with no modifier
// forms: Shift-Tab (back tab) and the keypad's Enter in application mode.
constexpr std::pair<std::string_view, KeyWord> kCharacterRows[] = {
    {"\x1b[Z", extended(0x0F)},
    {"\x1bOM", ascii(ch::kEnter)},
};

// Alt held with a key: the terminal sends Esc first. The PC gives these
// extended codes, except that Alt-1 ... Alt-4 stand in for F1 ... F4, which
// many terminal windows keep for themselves.
constexpr std::pair<char, uint8_t> kAltKeys[] = {
    {'q', 0x10},      {'w', 0x11},      {'e', 0x12},      {'r', 0x13},
    {'t', 0x14},      {'y', 0x15},      {'u', 0x16},      {'i', 0x17},
    {'o', 0x18},      {'p', 0x19},      {'[', 0x1A},      {']', 0x1B},
    {'a', 0x1E},      {'s', 0x1F},      {'d', 0x20},      {'f', 0x21},
    {'g', 0x22},      {'h', 0x23},      {'j', 0x24},      {'k', 0x25},
    {'l', 0x26},      {';', 0x27},      {'\'', 0x28},     {'`', 0x29},
    {'\\', 0x2B},     {'z', 0x2C},      {'x', 0x2D},      {'c', 0x2E},
    {'v', 0x2F},      {'b', 0x30},      {'n', 0x31},      {'m', 0x32},
    {',', 0x33},      {'.', 0x34},      {'/', 0x35},      {'1', scan::kF1},
    {'2', scan::kF2}, {'3', scan::kF3}, {'4', scan::kF4}, {'5', 0x7C},
    {'6', 0x7D},      {'7', 0x7E},      {'8', 0x7F},      {'9', 0x80},
    {'0', 0x81},      {'-', 0x82},      {'=', 0x83},      {'\x7f', 0x0E},
    {'\b', 0x0E},     {'\r', 0x1C},  // Alt-Backspace, Alt-Enter
};

// Ctrl-Space (NUL) is the PC's Ctrl-2, scan code 3.
constexpr uint8_t kCtrlTwoScan = 0x03;
constexpr char kDelete = '\x7f';

std::vector<KeySequence> rows_of_every_terminal() {
    std::vector<KeySequence> rows;
    // Single bytes: characters, Ctrl-letters 1-26, Esc; DEL is Backspace.
    for (int b = 0; b < 0x80; ++b) {
        const char c = static_cast<char>(b);
        KeyWord key = ascii(static_cast<uint8_t>(b));
        if (b == 0) key = extended(kCtrlTwoScan);
        if (c == kDelete) key = ascii(ch::kBackspace);
        rows.push_back({std::string(1, c), key});
    }
    for (const auto& [bytes, key] : kCharacterRows) rows.push_back({std::string(bytes), key});
    for (const auto& [c, scan_code] : kAltKeys) {
        rows.push_back({std::string("\x1b") + c, extended(scan_code)});
        if (c >= 'a' && c <= 'z')
            rows.push_back(
                {std::string("\x1b") + static_cast<char>(c - 'a' + 'A'), extended(scan_code)});
    }
    return rows;
}

// ---------------------------------------------------------------------------
// Decoding helpers.

DecodeResult key_result(KeyWord key, size_t used) {
    return {DecodeStatus::kKey, key, used};
}
DecodeResult no_match(size_t used) {
    return {DecodeStatus::kNoMatch, 0, used};
}
constexpr DecodeResult kPartial{DecodeStatus::kPartial, 0, 0};

bool between(unsigned char c, unsigned char lo, unsigned char hi) {
    return c >= lo && c <= hi;
}

// Length of the ECMA-48 control sequence (CSI ... final, or SS3 x) that
// `s` begins with; 0 while it is incomplete. A byte that cannot belong to a
// sequence ends it early, so junk is dropped without eating what follows.
size_t control_sequence_length(std::string_view s) {
    if (s[1] == 'O') return s.size() >= 3 ? 3 : 0;
    size_t i = 2;
    while (i < s.size() && between(static_cast<unsigned char>(s[i]), 0x30, 0x3F))
        ++i;  // parameters
    while (i < s.size() && between(static_cast<unsigned char>(s[i]), 0x20, 0x2F))
        ++i;  // intermediates
    if (i == s.size()) return 0;
    if (between(static_cast<unsigned char>(s[i]), 0x40, 0x7E)) return i + 1;
    return i;
}

// One UTF-8 character, as its PC byte where the PC set has it.
DecodeResult decode_utf8(std::string_view s, bool expired) {
    const auto lead = static_cast<unsigned char>(s[0]);
    size_t length = 0;
    char32_t cp = 0;
    char32_t min_cp = 0;
    if (between(lead, 0xC2, 0xDF)) {
        length = 2, cp = lead & 0x1F, min_cp = 0x80;
    } else if (between(lead, 0xE0, 0xEF)) {
        length = 3, cp = lead & 0x0F, min_cp = 0x800;
    } else if (between(lead, 0xF0, 0xF4)) {
        length = 4, cp = lead & 0x07, min_cp = 0x10000;
    } else {
        return no_match(1);
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return expired ? no_match(s.size()) : kPartial;
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return no_match(i);
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min_cp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return no_match(length);
    if (const auto byte = unicode_to_cp437(cp)) return key_result(ascii(*byte), length);
    return no_match(length);
}

}  // namespace

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& terminal_rows) {
    // The terminal's rows first, so that a stable sort and keeping the first
    // of equal rows lets them win.
    table_ = terminal_rows;
    std::vector<KeySequence> built_in = rows_of_every_terminal();
    table_.insert(table_.end(), std::make_move_iterator(built_in.begin()),
                  std::make_move_iterator(built_in.end()));
    std::stable_sort(table_.begin(), table_.end(),
                     [](const KeySequence& a, const KeySequence& b) { return a.bytes < b.bytes; });
    table_.erase(
        std::unique(table_.begin(), table_.end(),
                    [](const KeySequence& a, const KeySequence& b) { return a.bytes == b.bytes; }),
        table_.end());
    for (const KeySequence& row : table_) longest_row_ = std::max(longest_row_, row.bytes.size());
}

DecodeResult KeyDecoder::decode(std::string_view pending, std::chrono::milliseconds quiet) const {
    if (pending.empty()) return kPartial;
    const bool expired = quiet >= kEscapeTimeout;
    if (static_cast<unsigned char>(pending[0]) >= 0x80) return decode_utf8(pending, expired);

    const auto by_bytes = [](const KeySequence& row, std::string_view s) {
        return std::string_view(row.bytes) < s;
    };
    // Rows that begin with `pending` follow it directly in sorted order.
    const auto first = std::lower_bound(table_.begin(), table_.end(), pending, by_bytes);
    for (auto it = first; it != table_.end() && it->bytes.starts_with(pending); ++it) {
        if (it->bytes.size() > pending.size() && !expired) return kPartial;
    }

    // The longest row that `pending` begins with; every byte below 0x80 is a
    // row, so there is one.
    const KeySequence* match = nullptr;
    for (size_t n = std::min(pending.size(), longest_row_); n > 0 && !match; --n) {
        const std::string_view head = pending.substr(0, n);
        const auto it = std::lower_bound(table_.begin(), table_.end(), head, by_bytes);
        if (it != table_.end() && it->bytes == head) match = &*it;
    }
    if (!match) return no_match(1);

    // Esc [ or Esc O followed by a sequence the table does not know: drop
    // the whole sequence rather than type its tail as characters.
    const bool control_sequence =
        pending.size() > 2 && pending[0] == '\x1b' && (pending[1] == '[' || pending[1] == 'O');
    if (control_sequence && match->bytes.size() <= 2) {
        const size_t length = control_sequence_length(pending);
        if (length == 0) return expired ? no_match(pending.size()) : kPartial;
        return no_match(length);
    }
    return key_result(match->key, match->bytes.size());
}

}  // namespace terminal
