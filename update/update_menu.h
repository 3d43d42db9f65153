// The update menu, the second service of the main menu.
#pragma once

#include <span>

#include "bbs/run_record.h"
#include "netfiles/update_contents.h"

namespace update {

// A row of the update menu that packs and sends an update archive; the row
// "Send Other File" after them sends a file the operator names.
struct ArchiveRow {
    char key;
    const char* label;
    netfiles::UpdateKind kind;
};

// The archive rows, in the menu's order.
std::span<const ArchiveRow> archive_rows();

// Runs until the operator presses Q.
void update_menu(const bbs::RunRecord& run);

}  // namespace update
