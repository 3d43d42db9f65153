#include "update/update_menu.h"

#include "bbs/menu.h"
#include "bbs/screen_text.h"
#include "update/packet_screen.h"
#include "update/packing.h"

namespace update {

void update_menu() {
    register_cleanup_on_termination();
    bbs::run_menu({bbs::kWideTitle,
                   "Update  Sub-System",
                   bbs::MenuStyle::kSubSystem,
                   {
                       {'1', "Full Update", [] {
                            pack_full();
                            update(1);
                        }},
                       {'2', "Partial Update", [] {
                            pack_part();
                            update(2);
                        }},
                       {'3', "Subs List Update", [] {
                            pack_subs();
                            update(3);
                        }},
                       {'4', "Send Other File", [] { update(4); }},
                       {'Q', "Quit to Main Menu", nullptr},
                   }});
}

}  // namespace update
