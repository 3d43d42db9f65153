/*
 * Turns a TERM value into a capability set for drawing and a decoder for keys. The terminfo entry
 * is loaded first, because later lookups ask for capabilities by name from whichever entry is
 * current. Each lookup passes through one object that tries the matching quirks before terminfo,
 * so drawing and key decoding see the same amended terminal. The name tables drive both the
 * reading and the check of which names a quirk may change.
 */
#include "terminal/terminal_profile.h"

#include <fnmatch.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "terminal/terminal_quirks.h"
#include "terminal/terminfo.h"

namespace terminal {

namespace {

// The terminal's key capabilities that map onto PC keys.
constexpr std::pair<const char*, uint8_t> kTerminfoKeys[] = {
    {"kcuu1", con::scan::kUp},
    {"kcud1", con::scan::kDown},
    {"kcub1", con::scan::kLeft},
    {"kcuf1", con::scan::kRight},
    {"khome", con::scan::kHome},
    {"kend", con::scan::kEnd},
    {"kpp", con::scan::kPgUp},
    {"knp", con::scan::kPgDn},
    {"kich1", con::scan::kIns},
    {"kdch1", con::scan::kDel},
    {"kf1", con::scan::kF1},
    {"kf2", con::scan::kF2},
    {"kf3", con::scan::kF3},
    {"kf4", con::scan::kF4},
    {"kf5", con::scan::kF5},
    {"kf6", con::scan::kF6},
    {"kf7", con::scan::kF7},
    {"kf8", con::scan::kF8},
    {"kf9", con::scan::kF9},
    {"kf10", con::scan::kF10},
    {"kf11", con::scan::kF11},
    {"kf12", con::scan::kF12},
    {"kcbt", 0x0F},
};

// The capabilities the renderer uses, by their terminfo names.
constexpr std::pair<const char*, std::string TermCaps::*> kStringCaps[] = {
    {"cup", &TermCaps::cup},     {"home", &TermCaps::home},   {"cr", &TermCaps::cr},
    {"hpa", &TermCaps::hpa},     {"vpa", &TermCaps::vpa},     {"cuu", &TermCaps::cuu},
    {"cud", &TermCaps::cud},     {"cuf", &TermCaps::cuf},     {"cub", &TermCaps::cub},
    {"cuu1", &TermCaps::cuu1},   {"cud1", &TermCaps::cud1},   {"cuf1", &TermCaps::cuf1},
    {"cub1", &TermCaps::cub1},   {"clear", &TermCaps::clear}, {"el", &TermCaps::el},
    {"ech", &TermCaps::ech},     {"ich", &TermCaps::ich},     {"ich1", &TermCaps::ich1},
    {"dch", &TermCaps::dch},     {"dch1", &TermCaps::dch1},   {"csr", &TermCaps::csr},
    {"ind", &TermCaps::ind},     {"ri", &TermCaps::ri},       {"indn", &TermCaps::indn},
    {"rin", &TermCaps::rin},     {"il", &TermCaps::il},       {"il1", &TermCaps::il1},
    {"dl", &TermCaps::dl},       {"dl1", &TermCaps::dl1},     {"sgr0", &TermCaps::sgr0},
    {"setaf", &TermCaps::setaf}, {"setab", &TermCaps::setab}, {"bold", &TermCaps::bold},
};
constexpr std::pair<const char*, bool TermCaps::*> kFlagCaps[] = {
    {"bce", &TermCaps::bce},
    {"am", &TermCaps::am},
    {"xenl", &TermCaps::xenl},
};
// Named once because both read_caps() and reads_capability() use it; the same holds for the
// Backspace name below.
constexpr const char* kColors = "colors";
// The terminal's Backspace is Backspace whichever byte it sends.
constexpr const char* kBackspaceKey = "kbs";

// The pattern must cover the whole name, and "*" matches even an empty one, so such quirks apply
// when TERM is unset.
bool matches(const TerminalQuirk& quirk, std::string_view term) {
    // fnmatch() needs NUL-terminated strings, which a string_view does not promise, hence the
    // copies.
    const std::string pattern(quirk.term_pattern), name(term);
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// The terminal's capabilities: the quirks' changes before its terminfo
// entry (when it has one).
class Capabilities {
  public:
    // Keeps pointers into `quirks`, in table order, so the vector must outlive this object and
    // stay unmodified meanwhile.
    Capabilities(std::string_view term, bool described, const std::vector<TerminalQuirk>& quirks)
        : described_(described) {
        for (const TerminalQuirk& quirk : quirks)
            if (matches(quirk, term)) quirks_.push_back(&quirk);
    }

    std::string string(const char* name) const {
        // A change to "" counts as found: it removes the capability and does not fall through to
        // the terminfo entry.
        if (const auto changed = change(name)) return std::string(*changed);
        return described_ ? terminfo::string_cap(name) : std::string();
    }
    bool flag(const char* name) const {
        // Any non-empty value sets the flag, so even "0" would turn it on.
        if (const auto changed = change(name)) return !changed->empty();
        return described_ && terminfo::flag(name);
    }
    int number(const char* name) const {
        if (const auto changed = change(name)) {
            // from_chars() leaves n untouched when it finds no digits: "256" gives 256, while ""
            // gives -1, the value for an absent number.
            int n = -1;
            std::from_chars(changed->data(), changed->data() + changed->size(), n);
            return n;
        }
        return described_ ? terminfo::number(name) : -1;
    }

  private:
    // The first match in table order ends the search, which is what makes the earlier row win. The
    // returned view points into the quirk's own data.
    std::optional<std::string_view> change(std::string_view name) const {
        for (const TerminalQuirk* quirk : quirks_)
            for (const CapabilityChange& c : quirk->capabilities)
                if (c.name == name) return c.value;
        return std::nullopt;
    }

    bool described_;
    std::vector<const TerminalQuirk*> quirks_;
};

TermCaps read_caps(const Capabilities& cap) {
    TermCaps c;
    // The member pointer in each row selects the field to fill, so a new string capability needs a
    // field and a table row but no code here.
    for (const auto& [name, field] : kStringCaps) c.*field = cap.string(name);
    for (const auto& [name, field] : kFlagCaps) c.*field = cap.flag(name);
    // An absent number is -1; the renderer's field holds 0 then.
    c.colors = std::max(cap.number(kColors), 0);
    return c;
}

// The terminal's own key sequences first, so that they win over the
// quirks' rows with the same bytes.
std::vector<KeySequence> key_rows(const Capabilities& cap, std::string_view term,
                                  const std::vector<TerminalQuirk>& quirks) {
    std::vector<KeySequence> rows;
    for (const auto& [name, scan_code] : kTerminfoKeys) {
        std::string bytes = cap.string(name);
        // A key the terminal lacks gets no row, since an empty sequence has no bytes to recognise.
        if (!bytes.empty()) rows.push_back({std::move(bytes), con::extended(scan_code)});
    }
    std::string backspace = cap.string(kBackspaceKey);
    if (!backspace.empty()) rows.push_back({std::move(backspace), con::ascii(con::ch::kBackspace)});
    std::vector<KeySequence> quirk_rows = quirk_key_rows(term, quirks);
    rows.insert(rows.end(), std::make_move_iterator(quirk_rows.begin()),
                std::make_move_iterator(quirk_rows.end()));
    return rows;
}

}  // namespace

TerminalProfile load_terminal_profile(const char* term, int fd) {
    return load_terminal_profile(term, fd, terminal_quirks());
}

TerminalProfile load_terminal_profile(const char* term, int fd,
                                      const std::vector<TerminalQuirk>& quirks) {
    const std::string_view name = term ? term : "";
    // The empty check comes first because terminfo::load() takes a null name as $TERM, which would
    // load an entry the caller did not ask for.
    const bool described = !name.empty() && terminfo::load(term, fd);
    const Capabilities cap(name, described, quirks);
    // Without an entry the capabilities stay empty even if a quirk changes some, but the key table
    // is still built: with the built-in quirks, "\x1b[A" is Up under an unknown TERM too.
    return {described, described ? read_caps(cap) : TermCaps{},
            KeyDecoder(key_rows(cap, name, quirks))};
}

std::vector<KeySequence> quirk_key_rows(std::string_view term,
                                        const std::vector<TerminalQuirk>& quirks) {
    std::vector<KeySequence> rows;
    for (const TerminalQuirk& quirk : quirks)
        if (matches(quirk, term))
            for (const KeyRow& row : quirk.keys) add_key_row(row, rows);
    return rows;
}

bool reads_capability(std::string_view name) {
    // A generic lambda, because the tables differ in the type of their second member.
    const auto named = [name](const auto& table) {
        return std::any_of(std::begin(table), std::end(table),
                           [name](const auto& entry) { return entry.first == name; });
    };
    return named(kStringCaps) || named(kFlagCaps) || named(kTerminfoKeys) || name == kColors ||
           name == kBackspaceKey;
}

}  // namespace terminal
