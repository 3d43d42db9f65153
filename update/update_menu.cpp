#include "update/update_menu.h"

#include <vector>

#include "bbs/network.h"
#include "ui/menu.h"
#include "ui/screen_text.h"
#include "update/packet_screen.h"
#include "update/packing.h"
#include "update/send_checks.h"

namespace update {

namespace {

// What each archive row sends is in netfiles/update_contents.cpp.
constexpr ArchiveRow kArchiveRows[] = {
    {'1', "Full Update", netfiles::UpdateKind::kFull},
    {'2', "Partial Update", netfiles::UpdateKind::kPartial},
    {'3', "Subs List Update", netfiles::UpdateKind::kSubs},
};

// Checks the node lists the update would pack, packs them and sends the
// archive only when packing went well.
void send_update(const netfiles::UpdateContents& contents) {
    const bbs::Network network = bbs::this_network();
    if (!lists_may_be_sent(node_lists_of(contents, network)) || !pack(contents, network)) return;
    send_archive(contents, network);
}

}  // namespace

std::span<const ArchiveRow> archive_rows() {
    return kArchiveRows;
}

void update_menu() {
    register_cleanup_on_termination();
    std::vector<ui::MenuItem> items;
    for (const ArchiveRow& row : kArchiveRows) {
        const netfiles::UpdateContents& contents = netfiles::contents_of(row.kind);
        items.push_back({row.key, row.label, [&contents] { send_update(contents); }});
    }
    items.push_back({'4', "Send Other File", [] { send_other_file(bbs::this_network()); }});
    items.push_back({'Q', "Quit to Main Menu", nullptr});
    ui::run_menu({ui::kWideTitle, "Update  Sub-System", ui::MenuStyle::kSubSystem, items});
}

}  // namespace update
