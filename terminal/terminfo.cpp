/*
 * Wraps the curses library's terminfo calls, turning its special return values into empty strings,
 * false and -1. The lookups read the library's global current entry, so load() must have succeeded
 * before them.
 */
#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include "terminal/terminal_library.h"

namespace terminal::terminfo {

namespace {

std::string strip_padding(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && *end != '>') ++end;
            // "\x1b[J$<50>" becomes "\x1b[J"; a "$<" that is never closed is kept as text.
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
    // setupterm() replaces cur_term without freeing the old entry, so it is remembered here and
    // freed only once the new one has loaded.
    TERMINAL* previous = cur_term;
    // Given a status pointer, setupterm() returns an error instead of printing a message and
    // exiting.
    int status = 0;
    if (setupterm(term_name, fd, &status) != OK) return false;
    if (previous && previous != cur_term) del_curterm(previous);
    return true;
}

bool database_holds(const char* term_name) {
    TERMINAL* current = cur_term;
    int status = 0;
    if (setupterm(term_name, -1, &status) != OK) return false;
    // set_curterm() returns the entry it replaces, here the one just probed, which is then freed.
    del_curterm(set_curterm(current));
    return true;
}

std::string string_cap(const char* name) {
    const char* s = tigetstr(name);
    // tigetstr() gives -1 for a name that is no string capability and null for one the terminal
    // lacks.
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

}  // namespace terminal::terminfo

namespace terminal {

// Asked of the library here, the one file that sees its headers.
std::string terminal_library_version() {
    return curses_version();
}

}  // namespace terminal
