#include "update/update_menu.h"

#include <vector>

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
void send_update(const netfiles::UpdateContents& contents, const bbs::RunRecord& run) {
    if (!lists_may_be_sent(node_lists_of(contents, run.network), run) || !pack(contents, run))
        return;
    send_archive(contents, run);
}

}  // namespace

std::span<const ArchiveRow> archive_rows() {
    return kArchiveRows;
}

void update_menu(const bbs::RunRecord& run) {
    std::vector<ui::MenuItem> items;
    for (const ArchiveRow& row : archive_rows()) {
        const netfiles::UpdateContents& contents = netfiles::contents_of(row.kind);
        items.push_back({row.key, row.label, [&contents, &run] { send_update(contents, run); }});
    }
    items.push_back({'4', "Send Other File", [&run] { send_other_file(run); }});
    items.push_back({'Q', "Quit to Main Menu", nullptr});
    ui::run_menu({ui::kWideTitle, "Update  Sub-System", ui::MenuStyle::kSubSystem, items});
}

}  // namespace update
