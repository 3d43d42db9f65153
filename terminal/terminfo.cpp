#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include <algorithm>

#include "terminal/terminal_library.h"

namespace con::terminfo {

namespace {

std::string strip_padding(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && *end != '>') ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

}  // namespace

bool load(const char* term_name, int fd) {
    TERMINAL* previous = cur_term;
    int status = 0;
    if (setupterm(term_name, fd, &status) != OK) return false;
    if (previous && previous != cur_term) del_curterm(previous);
    return true;
}

std::string string_cap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return strip_padding(s);
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

int number(const char* name) {
    const int n = tigetnum(name);
    return n >= 0 ? n : -1;
}

std::string format(const std::string& cap, int p1) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), p1);
    return s ? s : "";
}

std::string format(const std::string& cap, int p1, int p2) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), p1, p2);
    return s ? s : "";
}

}  // namespace con::terminfo

namespace con {

TermCaps load_term_caps() {
    TermCaps c;
    const auto s = [](const char* name) { return terminfo::string_cap(name); };
    c.cup = s("cup"), c.home = s("home"), c.cr = s("cr"), c.hpa = s("hpa"), c.vpa = s("vpa");
    c.cuu = s("cuu"), c.cud = s("cud"), c.cuf = s("cuf"), c.cub = s("cub");
    c.cuu1 = s("cuu1"), c.cud1 = s("cud1"), c.cuf1 = s("cuf1"), c.cub1 = s("cub1");
    c.clear = s("clear"), c.el = s("el"), c.ech = s("ech");
    c.ich = s("ich"), c.ich1 = s("ich1"), c.dch = s("dch"), c.dch1 = s("dch1");
    c.csr = s("csr"), c.ind = s("ind"), c.ri = s("ri"), c.indn = s("indn"), c.rin = s("rin");
    c.il = s("il"), c.il1 = s("il1"), c.dl = s("dl"), c.dl1 = s("dl1");
    c.sgr0 = s("sgr0"), c.setaf = s("setaf"), c.setab = s("setab"), c.bold = s("bold");
    c.colors = std::max(terminfo::number("colors"), 0);
    c.bce = terminfo::flag("bce");
    c.am = terminfo::flag("am");
    c.xenl = terminfo::flag("xenl");
    return c;
}

// Asked of the library here, the one file that sees its headers.
std::string terminal_library_version() {
    return curses_version();
}

}  // namespace con
