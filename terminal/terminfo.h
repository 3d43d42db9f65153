// The one door to the terminfo database, so that <term.h> and its macros
// (bell, lines, columns ...) stay out of every other file; every capability
// the program reads is looked up here.
#pragma once

#include <string>

namespace con::terminfo {

// Loads the entry for `term_name` (nullptr: $TERM) as the current one; false
// when the terminal is unknown. `fd` is the terminal the entry describes.
bool load(const char* term_name, int fd);

// A string capability with its padding delays ("$<5>") removed: no terminal
// we drive needs padding, and it would reach the screen as text. Empty when
// the terminal lacks it.
std::string string_cap(const char* name);
bool flag(const char* name);
// A numeric capability, or -1.
int number(const char* name);

// A parameterised capability filled in (tiparm).
std::string format(const std::string& cap, int p1);
std::string format(const std::string& cap, int p1, int p2);

}  // namespace con::terminfo

namespace con {

// The capabilities the renderer uses, read once from terminfo (or filled in
// by hand). An empty string is a capability the terminal lacks.
struct TermCaps {
    std::string cup, home, cr, hpa, vpa;
    std::string cuu, cud, cuf, cub, cuu1, cud1, cuf1, cub1;
    std::string clear, el, ech, ich, ich1, dch, dch1;
    std::string csr, ind, ri, indn, rin, il, il1, dl, dl1;
    std::string sgr0, setaf, setab, bold;
    int colors = 0;
    bool bce = false;   // erasing fills with the current background colour
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ... but only at the next character
};

// The capabilities of the terminfo entry set up last.
TermCaps load_term_caps();

}  // namespace con
