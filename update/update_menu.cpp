#include "update/update_menu.h"

#include <vector>

#include "bbs/network.h"
#include "ui/menu.h"
#include "ui/screen_text.h"
#include "update/list_check.h"
#include "update/packet_screen.h"
#include "update/packing.h"
#include "update/update_kinds.h"

namespace update {

namespace {

// A kind with an archive checks the node lists it would pack, packs them
// and sends the archive only when packing went well; the others send the
// file the operator names.
void run_update(const UpdateKind& kind) {
    const bbs::Network network = bbs::this_network();
    if (kind.archive != nullptr &&
        (!lists_may_be_sent(node_lists_of(kind, network)) || !pack(kind, network)))
        return;
    send_packet(kind, network);
}

}  // namespace

void update_menu() {
    register_cleanup_on_termination();
    std::vector<ui::MenuItem> items;
    for (const UpdateKind& kind : update_kinds())
        items.push_back({kind.key, kind.label, [&kind] { run_update(kind); }});
    items.push_back({'Q', "Quit to Main Menu", nullptr});
    ui::run_menu({ui::kWideTitle, "Update  Sub-System", ui::MenuStyle::kSubSystem, items});
}

}  // namespace update
