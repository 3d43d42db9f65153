// A small program on the real terminal backend for the end-to-end tests: it
// draws a white-on-blue screen with a colour palette and PC glyphs, shows
// each key word it reads as hex on row 5, and quits on 'q' through the exit
// screen. Like a menu, it redraws the whole screen after every key.
//
//   console_probe          the full screen
//   console_probe plain    a line and a key on the plain console ('c' crashes)
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/services.h"
#include "console/typed_input.h"
#include "sys/exit_codes.h"
#include "sys/termination.h"
#include "terminal/full_screen.h"

namespace {

constexpr int kWhite = 15, kBlue = 1;

void draw(unsigned last_key, int keys_read) {
    con::textcolor(kWhite);
    con::textbackground(kBlue);
    con::clrscr();
    con::cputs("console probe\n\r");
    for (int fore = 0; fore < 16; ++fore) {  // row 1: every foreground on blue
        con::textcolor(fore);
        con::putch('X');
    }
    con::textcolor(kWhite);
    con::cputs("\n\r");
    for (int back = 0; back < 8; ++back) {  // row 2: every background
        con::textbackground(back);
        con::putch('X');
    }
    con::textbackground(kBlue);
    con::cputs("\n\r");
    // Row 3: control-byte glyphs (not bell, backspace, line feed, return)
    // and some high PC bytes.
    for (int b = 1; b < 32; ++b)
        if (b != 7 && b != 8 && b != 10 && b != 13) con::putch(b);
    for (int b : {0x7f, 0x80, 0x9b, 0xb0, 0xc9, 0xcd, 0xdb, 0xe1, 0xfe}) con::putch(b);
    con::bios_set_cursor(5, 0);
    con::cprintf("key %04x count %d", last_key, keys_read);
    con::bios_set_cursor(5, 30);
}

int run_full_screen() {
    if (terminal::start_full_screen() != terminal::TerminalProblem::kNone) {
        std::puts("console_probe needs a terminal");
        return 2;
    }
    unsigned key = 0;
    for (int count = 0;; ++count) {
        draw(key, count);
        key = static_cast<unsigned>(con::read_key());
        if (key == 'q') break;
        if (key == 'c') raise(SIGSEGV);  // crash on purpose: the terminal must come back
    }
    // The exit screen: light grey on black, a title on row 0, the cursor at
    // the start of row 3.
    con::textcolor(7);
    con::textbackground(0);
    con::clrscr();
    con::cputs("probe done");
    con::bios_set_cursor(3, 0);
    terminal::end_full_screen();
    return 0;
}

int run_plain() {
    con::printf("name? ");
    std::string line;
    if (!con::gets(line)) line = "<end>";
    con::printf("got [%s]\n", line.c_str());
    con::printf("key? ");
    const int key = con::getch();
    if (key == 'c') raise(SIGSEGV);  // crash on purpose: the terminal must come back
    con::printf("key %02x\n", key);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    sys::install_termination_handlers();
    con::set_hangup_handler([] { sys::finish(sys::kTerminatedExitCode); });
    terminal::start_plain_console([] { sys::finish(sys::kStartupFailureExitCode); });
    if (argc > 1 && std::strcmp(argv[1], "plain") == 0) return run_plain();
    return run_full_screen();
}
