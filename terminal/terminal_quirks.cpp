#include "terminal/terminal_quirks.h"

namespace terminal {

// The terminal families' key sequences are known whatever TERM says: TERM
// is often another terminal's name (PuTTY and tmux windows calling
// themselves xterm, a Linux console reached through screen), and none of
// these sequences means anything else to another family.
const std::vector<TerminalQuirk>& terminal_quirks() {
    static const std::vector<TerminalQuirk> quirks = {
        // xterm and the terminals that follow it (VTE, konsole, iTerm, screen
        // and tmux in xterm-keys mode): cursor keys in normal and application
        // mode, the editing block as "CSI n ~", F1-F4 as SS3, F5-F12 as
        // "CSI n ~".
        {"*",
         {},
         {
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
         }},
        // VT220 and its heirs (the Linux console, screen, tmux, PuTTY): Home
        // and End as "CSI 1 ~" and "CSI 4 ~"; F1-F4 as "CSI 11 ~" ... (also
        // old xterm-r6).
        {"*",
         {},
         {
             {"\x1b[1~", kHome},
             {"\x1b[4~", kEnd},
             {"\x1b[11~", function_key(1)},
             {"\x1b[12~", function_key(2)},
             {"\x1b[13~", function_key(3)},
             {"\x1b[14~", function_key(4)},
         }},
        // The Linux console's own F1-F5: "CSI [ A" ... "CSI [ E". The second
        // '[' would end an ECMA-48 sequence, so these only work because the
        // table knows them whole.
        {"*",
         {},
         {
             {"\x1b[[A", function_key(1)},
             {"\x1b[[B", function_key(2)},
             {"\x1b[[C", function_key(3)},
             {"\x1b[[D", function_key(4)},
             {"\x1b[[E", function_key(5)},
         }},
        // rxvt and urxvt: Home and End as "CSI 7 ~" and "CSI 8 ~";
        // Shift-cursor as "CSI a" ..., Ctrl-cursor as "SS3 a" ... (the tilde
        // keys' modifier forms are generated).
        {"*",
         {},
         {
             {"\x1b[7~", kHome},
             {"\x1b[8~", kEnd},
             {"\x1b[a", same_held(kUp.shift)},
             {"\x1b[b", same_held(kDown.shift)},
             {"\x1b[c", same_held(kRight.shift)},
             {"\x1b[d", same_held(kLeft.shift)},
             {"\x1bOa", same_held(kUp.ctrl)},
             {"\x1bOb", same_held(kDown.ctrl)},
             {"\x1bOc", same_held(kRight.ctrl)},
             {"\x1bOd", same_held(kLeft.ctrl)},
         }},
    };
    return quirks;
}

}  // namespace terminal
