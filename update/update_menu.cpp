#include "update/update_menu.h"

#include "console/services.h"
#include "bbs/screen_text.h"
#include "update/operator_io.h"
#include "update/packet_screen.h"
#include "update/packing.h"

namespace update {

namespace {

void draw_menu() {
    bbs::color_screen(15, 1);
    bbs::center(15, 1, "Quorvan  Version 3.0");
    bbs::center(15, 1, "Update  Sub-System");
    bbs::cnl(3);
    bbs::center(15, 1, "  [1]  Full Update                         [2]  Partial Update   ");
    bbs::center(15, 1, "  [3]  Subs List Update                    [4]  Send Other File  ");
    bbs::center(15, 1, "  [Q]  Quit to Main Menu                                         ");
    bbs::cnl(6);
    con::cprintf("[Command]> ");
}

}  // namespace

void update_menu() {
    register_cleanup_on_termination();
    for (;;) {
        draw_menu();
        // Keys are taken as getch gives them, like every menu: an extended
        // key is two keys, so PgDn (scan code 81, a "Q") leaves the menu.
        switch (con::getch()) {
            case '1':
                pack_full();
                update(1);
                break;
            case '2':
                pack_part();
                update(2);
                break;
            case '3':
                pack_subs();
                update(3);
                break;
            case '4':
                update(4);
                break;
            case 'Q':
            case 'q':
                return;
            default:
                break;
        }
    }
}

}  // namespace update
