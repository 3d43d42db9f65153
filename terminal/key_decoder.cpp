#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "terminal/cp437.h"
#include "terminal/terminfo.h"

namespace con {

namespace {

// ---------------------------------------------------------------------------
// The PC keys a terminal sends sequences for, with the scan codes the PC
// gives them alone and with Shift, Ctrl or Alt held. (Shift with a grey
// cursor key gives the plain key on the PC.)
struct PcKey {
    uint8_t plain, shift, ctrl, alt;
};

constexpr PcKey kUp{scan::kUp, scan::kUp, 0x8D, 0x98};
constexpr PcKey kDown{scan::kDown, scan::kDown, 0x91, 0xA0};
constexpr PcKey kLeft{scan::kLeft, scan::kLeft, 0x73, 0x9B};
constexpr PcKey kRight{scan::kRight, scan::kRight, 0x74, 0x9D};
constexpr PcKey kHome{scan::kHome, scan::kHome, 0x77, 0x97};
constexpr PcKey kEnd{scan::kEnd, scan::kEnd, 0x75, 0x9F};
constexpr PcKey kPgUp{scan::kPgUp, scan::kPgUp, 0x84, 0x99};
constexpr PcKey kPgDn{scan::kPgDn, scan::kPgDn, 0x76, 0xA1};
constexpr PcKey kIns{scan::kIns, scan::kIns, 0x92, 0xA2};
constexpr PcKey kDel{scan::kDel, scan::kDel, 0x93, 0xA3};

// F1-F10 are contiguous in each shift state; F11 and F12 came later.
constexpr PcKey function_key(int n) {
    if (n == 11) return {scan::kF11, 0x87, 0x89, 0x8B};
    if (n == 12) return {scan::kF12, 0x88, 0x8A, 0x8C};
    const auto i = static_cast<uint8_t>(n - 1);
    return {static_cast<uint8_t>(scan::kF1 + i), static_cast<uint8_t>(0x54 + i),
            static_cast<uint8_t>(0x5E + i), static_cast<uint8_t>(0x68 + i)};
}

struct SpecialRow {
    std::string_view bytes;
    PcKey key;
};

// xterm and the terminals that follow it (VTE, konsole, iTerm, screen and
// tmux in xterm-keys mode): cursor keys in normal and application mode, the
// editing block as "CSI n ~", F1-F4 as SS3, F5-F12 as "CSI n ~".
constexpr SpecialRow kXtermRows[] = {
    {"\x1b[A", kUp},
    {"\x1b[B", kDown},
    {"\x1b[C", kRight},
    {"\x1b[D", kLeft},
    {"\x1b[H", kHome},
    {"\x1b[F", kEnd},
    {"\x1bOA", kUp},
    {"\x1bOB", kDown},
    {"\x1bOC", kRight},
    {"\x1bOD", kLeft},
    {"\x1bOH", kHome},
    {"\x1bOF", kEnd},
    {"\x1b[2~", kIns},
    {"\x1b[3~", kDel},
    {"\x1b[5~", kPgUp},
    {"\x1b[6~", kPgDn},
    {"\x1bOP", function_key(1)},
    {"\x1bOQ", function_key(2)},
    {"\x1bOR", function_key(3)},
    {"\x1bOS", function_key(4)},
    {"\x1b[15~", function_key(5)},
    {"\x1b[17~", function_key(6)},
    {"\x1b[18~", function_key(7)},
    {"\x1b[19~", function_key(8)},
    {"\x1b[20~", function_key(9)},
    {"\x1b[21~", function_key(10)},
    {"\x1b[23~", function_key(11)},
    {"\x1b[24~", function_key(12)},
};

// VT220 and its heirs (the Linux console, screen, tmux, PuTTY): Home and End
// as "CSI 1 ~" and "CSI 4 ~"; F1-F4 as "CSI 11 ~" ... (also old xterm-r6).
constexpr SpecialRow kVt220Rows[] = {
    {"\x1b[1~", kHome},
    {"\x1b[4~", kEnd},
    {"\x1b[11~", function_key(1)},
    {"\x1b[12~", function_key(2)},
    {"\x1b[13~", function_key(3)},
    {"\x1b[14~", function_key(4)},
};

// The Linux console's own F1-F5: "CSI [ A" ... "CSI [ E". The second '['
// would end an ECMA-48 sequence, so these only work because the table knows
// them whole.
constexpr SpecialRow kLinuxRows[] = {
    {"\x1b[[A", function_key(1)}, {"\x1b[[B", function_key(2)}, {"\x1b[[C", function_key(3)},
    {"\x1b[[D", function_key(4)}, {"\x1b[[E", function_key(5)},
};

// rxvt and urxvt: Home and End as "CSI 7 ~" and "CSI 8 ~"; Shift-cursor as
// "CSI a" ..., Ctrl-cursor as "SS3 a" ... (the tilde keys' modifier forms are
// generated below).
constexpr SpecialRow kRxvtRows[] = {
    {"\x1b[7~", kHome},
    {"\x1b[8~", kEnd},
    {"\x1b[a", {kUp.shift, kUp.shift, kUp.shift, kUp.shift}},
    {"\x1b[b", {kDown.shift, kDown.shift, kDown.shift, kDown.shift}},
    {"\x1b[c", {kRight.shift, kRight.shift, kRight.shift, kRight.shift}},
    {"\x1b[d", {kLeft.shift, kLeft.shift, kLeft.shift, kLeft.shift}},
    {"\x1bOa", {kUp.ctrl, kUp.ctrl, kUp.ctrl, kUp.ctrl}},
    {"\x1bOb", {kDown.ctrl, kDown.ctrl, kDown.ctrl, kDown.ctrl}},
    {"\x1bOc", {kRight.ctrl, kRight.ctrl, kRight.ctrl, kRight.ctrl}},
    {"\x1bOd", {kLeft.ctrl, kLeft.ctrl, kLeft.ctrl, kLeft.ctrl}},
};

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

// The terminal's key capabilities that map onto PC keys.
constexpr std::pair<const char*, uint8_t> kTerminfoKeys[] = {
    {"kcuu1", scan::kUp},   {"kcud1", scan::kDown}, {"kcub1", scan::kLeft}, {"kcuf1", scan::kRight},
    {"khome", scan::kHome}, {"kend", scan::kEnd},   {"kpp", scan::kPgUp},   {"knp", scan::kPgDn},
    {"kich1", scan::kIns},  {"kdch1", scan::kDel},  {"kf1", scan::kF1},     {"kf2", scan::kF2},
    {"kf3", scan::kF3},     {"kf4", scan::kF4},     {"kf5", scan::kF5},     {"kf6", scan::kF6},
    {"kf7", scan::kF7},     {"kf8", scan::kF8},     {"kf9", scan::kF9},     {"kf10", scan::kF10},
    {"kf11", scan::kF11},   {"kf12", scan::kF12},   {"kcbt", 0x0F},
};

// ---------------------------------------------------------------------------
// Modifier forms, generated rather than typed out.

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

void add_special_key(const SpecialRow& row, std::vector<KeySequence>& rows) {
    const std::string base(row.bytes);
    rows.push_back({base, extended(row.key.plain)});
    for (int m = kFirstXtermModifier; m <= kLastXtermModifier; ++m) {
        const KeyWord key = extended(modified_scan(row.key, m));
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
        rows.push_back({stem + "$", extended(row.key.shift)});
        rows.push_back({stem + "^", extended(row.key.ctrl)});
        rows.push_back({stem + "@", extended(row.key.ctrl)});
    }
}

template <size_t N>
void add_special_keys(const SpecialRow (&group)[N], std::vector<KeySequence>& rows) {
    for (const SpecialRow& row : group) add_special_key(row, rows);
}

std::vector<KeySequence> built_in_rows() {
    std::vector<KeySequence> rows;
    // Single bytes: characters, Ctrl-letters 1-26, Esc; DEL is Backspace.
    for (int b = 0; b < 0x80; ++b) {
        const char c = static_cast<char>(b);
        KeyWord key = ascii(static_cast<uint8_t>(b));
        if (b == 0) key = extended(kCtrlTwoScan);
        if (c == kDelete) key = ascii(ch::kBackspace);
        rows.push_back({std::string(1, c), key});
    }
    add_special_keys(kXtermRows, rows);
    add_special_keys(kVt220Rows, rows);
    add_special_keys(kLinuxRows, rows);
    add_special_keys(kRxvtRows, rows);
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

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& overrides) {
    // Overrides first, so that a stable sort and keeping the first of equal
    // rows lets the terminal's own description win.
    table_ = overrides;
    std::vector<KeySequence> built_in = built_in_rows();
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

std::vector<KeySequence> terminfo_key_sequences() {
    std::vector<KeySequence> rows;
    for (const auto& [cap, scan_code] : kTerminfoKeys) {
        std::string bytes = terminfo::string_cap(cap);
        if (!bytes.empty()) rows.push_back({std::move(bytes), extended(scan_code)});
    }
    // The terminal's Backspace is Backspace whichever byte it sends.
    std::string backspace = terminfo::string_cap("kbs");
    if (!backspace.empty()) rows.push_back({std::move(backspace), ascii(ch::kBackspace)});
    return rows;
}

}  // namespace con
