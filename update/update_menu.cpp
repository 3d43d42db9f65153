#include "update/update_menu.h"

#include "ui/menu.h"
#include "ui/screen_text.h"
#include "update/packet_screen.h"
#include "update/packing.h"

namespace update {

void update_menu() {
    register_cleanup_on_termination();
    ui::run_menu({ui::kWideTitle,
                  "Update  Sub-System",
                  ui::MenuStyle::kSubSystem,
                  {
                      {'1', "Full Update",
                       [] {
                           if (pack_full()) send_packet(UpdateKind::kFull);
                       }},
                      {'2', "Partial Update",
                       [] {
                           if (pack_part()) send_packet(UpdateKind::kPartial);
                       }},
                      {'3', "Subs List Update",
                       [] {
                           if (pack_subs()) send_packet(UpdateKind::kSubs);
                       }},
                      {'4', "Send Other File", [] { send_packet(UpdateKind::kOtherFile); }},
                      {'Q', "Quit to Main Menu", nullptr},
                  }});
}

}  // namespace update
