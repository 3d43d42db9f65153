#include "shell/main_menu.h"

#include <cstdio>
#include <string>

#include "bbs/config.h"
#include "bbs/menu.h"
#include "bbs/screen_text.h"
#include "console/services.h"
#include "editor/edit_menu.h"
#include "update/update_menu.h"

namespace shell {

namespace {

// "%s  %s  @%u": the BBS's name, the network's name and this BBS's node
// number. The fields hold at most 50, 15 and 5 characters (77 when a field
// lacks its NUL), so the line always fits the 80 characters of its buffer.
std::string identification_line() {
    char line[81];
    std::snprintf(line, sizeof line, "%s  %s  @%u",
                  bbs::field_text(bbs::config().boardname).c_str(),
                  bbs::field_text(bbs::config().name).c_str(), bbs::config().sysnum);
    return line;
}

}  // namespace

void title_screen() {
    bbs::color_screen(bbs::kScreenFore, bbs::kScreenBack);
    bbs::center(bbs::kScreenFore, bbs::kScreenBack, bbs::kTitle);
    bbs::cnl(2);
    bbs::center(bbs::kScreenFore, bbs::kScreenBack, identification_line().c_str());
    bbs::cnl(13);
    bbs::center(bbs::kScreenFore, bbs::kScreenBack, "[ZQJ] Press a key to continue. [ZQJ]");
    con::getch();
}

void main_menu() {
    bbs::run_menu({bbs::kTitle,
                   "Main Menu",
                   bbs::MenuStyle::kMain,
                   {
                       {'E', "Editor Sub-System", editor::edit_menu},
                       {'U', "Update Sub-System", update::update_menu},
                       {'Q', "Quit to DOS", nullptr},
                   }});
}

void logout() {
    bbs::reset_screen();
    con::clrscr();
    bbs::center(con::color::kLightGray, con::color::kBlack, bbs::kWideTitle);
    bbs::reset_screen();
}

}  // namespace shell
