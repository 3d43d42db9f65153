// The capabilities the renderer uses, as the terminal profile read them (or
// a test filled them in by hand).
#pragma once

#include <string>

namespace terminal {

// An empty string is a capability the terminal lacks.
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

}  // namespace terminal
