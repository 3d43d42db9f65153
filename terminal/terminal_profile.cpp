/*
 * Builds a terminal's profile from two layers, the quirks that match TERM and the terminfo entry.
 * load_terminal_profile() loads the entry first, because the lookups behind Capabilities answer
 * for whatever entry is current. Capabilities then lays the quirks' changes over it, and both the
 * renderer's capabilities and the key rows are read through that one view. The quirks' own key
 * rows are added last.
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

// fnmatch() needs NUL-terminated strings, which a string_view does not promise, hence the copies.
// The pattern "*" matches an empty name too.
bool matches(const TerminalQuirk& quirk, std::string_view term) {
    const std::string pattern(quirk.term_pattern), name(term);
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// The terminal's capabilities: the quirks' changes before its terminfo
// entry (when it has one).
class Capabilities {
  public:
    Capabilities(std::string_view term, bool described) : described_(described) {
        // The pointers stay valid because terminal_quirks() returns a static table. Table order is
        // kept, and change() relies on it.
        for (const TerminalQuirk& quirk : terminal_quirks())
            if (matches(quirk, term)) quirks_.push_back(&quirk);
    }

    std::string string(const char* name) const {
        // A change to "" ends the lookup here, so a quirk can take away a capability that the
        // entry has.
        if (const auto changed = change(name)) return std::string(*changed);
        return described_ ? terminfo::string_cap(name) : std::string();
    }
    bool flag(const char* name) const {
        // Only the empty value means not set; any other text sets the flag.
        if (const auto changed = change(name)) return !changed->empty();
        return described_ && terminfo::flag(name);
    }
    int number(const char* name) const {
        if (const auto changed = change(name)) {
            // from_chars() leaves n alone when there are no digits, so "" gives -1, the same as a
            // number the entry lacks, while "256" gives 256.
            int n = -1;
            std::from_chars(changed->data(), changed->data() + changed->size(), n);
            return n;
        }
        return described_ ? terminfo::number(name) : -1;
    }

  private:
    // The first match in table order wins. nullopt means that no quirk speaks of the capability
    // and terminfo decides; an empty value means that the terminal lacks it.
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
    const auto s = [&cap](const char* name) { return cap.string(name); };
    c.cup = s("cup"), c.home = s("home"), c.cr = s("cr"), c.hpa = s("hpa"), c.vpa = s("vpa");
    c.cuu = s("cuu"), c.cud = s("cud"), c.cuf = s("cuf"), c.cub = s("cub");
    c.cuu1 = s("cuu1"), c.cud1 = s("cud1"), c.cuf1 = s("cuf1"), c.cub1 = s("cub1");
    c.clear = s("clear"), c.el = s("el"), c.ech = s("ech");
    c.ich = s("ich"), c.ich1 = s("ich1"), c.dch = s("dch"), c.dch1 = s("dch1");
    c.csr = s("csr"), c.ind = s("ind"), c.ri = s("ri"), c.indn = s("indn"), c.rin = s("rin");
    c.il = s("il"), c.il1 = s("il1"), c.dl = s("dl"), c.dl1 = s("dl1");
    c.sgr0 = s("sgr0"), c.setaf = s("setaf"), c.setab = s("setab"), c.bold = s("bold");
    // A missing number is -1, which becomes 0 colours.
    c.colors = std::max(cap.number("colors"), 0);
    c.bce = cap.flag("bce");
    c.am = cap.flag("am");
    c.xenl = cap.flag("xenl");
    return c;
}

// The terminal's own key sequences first, so that they win over the
// quirks' rows with the same bytes.
std::vector<KeySequence> key_rows(const Capabilities& cap, std::string_view term) {
    std::vector<KeySequence> rows;
    for (const auto& [name, scan_code] : kTerminfoKeys) {
        std::string bytes = cap.string(name);
        // A capability the terminal lacks is empty and gets no row, since no bytes could ever
        // spell it.
        if (!bytes.empty()) rows.push_back({std::move(bytes), con::extended(scan_code)});
    }
    // The terminal's Backspace is Backspace whichever byte it sends.
    std::string backspace = cap.string("kbs");
    if (!backspace.empty()) rows.push_back({std::move(backspace), con::ascii(con::ch::kBackspace)});
    std::vector<KeySequence> quirk_rows = quirk_key_rows(term);
    rows.insert(rows.end(), std::make_move_iterator(quirk_rows.begin()),
                std::make_move_iterator(quirk_rows.end()));
    return rows;
}

}  // namespace

TerminalProfile load_terminal_profile(const char* term, int fd) {
    const std::string_view name = term ? term : "";
    // The test for an empty name also keeps a null `term` from terminfo::load(), which would take
    // it to mean $TERM.
    const bool described = !name.empty() && terminfo::load(term, fd);
    const Capabilities cap(name, described);
    // Without an entry the capabilities stay empty even where a quirk names one, but the keys are
    // still built: with TERM unset the name is "", the "*" quirks match, and "\x1b[A" is still Up.
    return {described, described ? read_caps(cap) : TermCaps{}, KeyDecoder(key_rows(cap, name))};
}

std::vector<KeySequence> quirk_key_rows(std::string_view term) {
    std::vector<KeySequence> rows;
    for (const TerminalQuirk& quirk : terminal_quirks())
        if (matches(quirk, term))
            for (const KeyRow& row : quirk.keys) add_key_row(row, rows);
    return rows;
}

}  // namespace terminal
