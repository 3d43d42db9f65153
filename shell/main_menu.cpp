#include "shell/main_menu.h"

#include <cstdio>
#include <string>

#include "console/services.h"
#include "editor/edit_menu.h"
#include "bbs/config.h"
#include "bbs/screen_text.h"
#include "update/update_menu.h"

namespace shell {

namespace {

// "%s  %s  @%u": the BBS's name, the network's name and this BBS's node
// number. The fields hold at most 50, 15 and 5 characters (77 when a field
// lacks its NUL), so the line always fits the 80 characters of its buffer.
std::string identification_line() {
    char line[81];
    std::snprintf(line, sizeof line, "%s  %s  @%u", bbs::field_text(bbs::quorvan_config.boardname).c_str(),
                  bbs::field_text(bbs::quorvan_config.name).c_str(), bbs::quorvan_config.sysnum);
    return line;
}

void draw_main_menu() {
    bbs::color_screen(15, 1);
    bbs::center(15, 1, "Quorvan Version 3.0");
    bbs::center(15, 1, "Main Menu");
    bbs::cnl(6);
    bbs::center(15, 1, "[E] Editor Sub-System                        [U] Update Sub-System");
    bbs::cnl(2);
    bbs::center(15, 1, "[Q] Quit to DOS");
    bbs::cnl(6);
    con::cprintf("[Command]> ");
}

}  // namespace

void title_screen() {
    bbs::color_screen(15, 1);
    bbs::center(15, 1, "Quorvan Version 3.0");
    bbs::cnl(2);
    bbs::center(15, 1, identification_line().c_str());
    bbs::cnl(13);
    bbs::center(15, 1, "[ZQJ] Press a key to continue. [ZQJ]");
    con::getch();
}

void main_menu() {
    bool quit = false;
    while (!quit) {
        draw_main_menu();
        // Keys are compared as getch gives them: an extended key's scan code
        // counts as a character, so PgDn (81, 'Q') quits too.
        switch (con::getch()) {
            case 'E':
            case 'e':
                editor::edit_menu();
                break;
            case 'U':
            case 'u':
                update::update_menu();
                break;
            case 'Q':
            case 'q':
                quit = true;
                break;
            default:
                break;
        }
    }
}

void logout() {
    bbs::reset_screen();
    con::clrscr();
    bbs::center(7, 0, "Quorvan  Version 3.0");
    bbs::reset_screen();
}

}  // namespace shell
